// Drives the real notch panel through the closed notch, a scan, success and failure (both unlock
// styles) and saves the top of the panel as PNG files. Needs a real X server (see
// take-screenshots.sh). Usage: notch-screenshots <output folder> notch|pill

#include "NotchPictureRig.h"
#include "NotchWeatherRimSource.h"
#include "ScreenshotSupport.h"

#include <QApplication>
#include <QPainter>

using namespace ScreenshotSupport;

namespace {

// A forecast for the rim, without the network.
class PictureWeather : public NotchWeatherRimSource {
public:
    QString sceneName() const override { return m_scene; }
    bool isDay() const override { return m_isDay; }
    QUrl rimComponent() const override { return QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/Weather/NotchWeatherRimView.qml")); }
    void show(const QString &scene, bool isDay)
    {
        m_scene = scene;
        m_isDay = isDay;
        Q_EMIT rimChanged();
    }

private:
    QString m_scene = QStringLiteral("unknown");
    bool m_isDay = true;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> out = outputFolderArgument(argc, argv, 2, "notch-screenshots <output folder> notch|pill");
    if (!out)
        return 1;
    const QString style = QString::fromLocal8Bit(argv[2]);

    // The model belongs to the application object, so it outlives the panel's view that binds to it.
    NotchPictureRig rig(style == QLatin1String("notch"), &app);
    NotchOverlayController &overlay = rig.overlay;

    int failures = 0;
    auto save = [&](const QString &name) {
        const QImage grabbed = rig.grabPanelTop(260);
        if (grabbed.isNull()) {
            ++failures;
            return;
        }
        // The translucent panel over a desktop backdrop, as it is seen.
        QImage image = desktopBackdrop(grabbed.size());
        QPainter painter(&image);
        painter.drawImage(0, 0, grabbed);
        painter.end();
        if (!saveImage(image, out->filePath(style + QLatin1Char('-') + name + QStringLiteral(".png"))))
            ++failures;
    };

    overlay.ensureWindowVisibleForGlow();  // the closed panel on screen
    settle(800);
    save(QStringLiteral("closed"));

    for (const auto unlockStyle : {UnlockAnimationStyle::original, UnlockAnimationStyle::minimal}) {
        const QString prefix = UnlockAnimationStyles::valueOf(unlockStyle) + QLatin1Char('-');
        overlay.present(unlockStyle);
        settle(1100);
        save(prefix + QStringLiteral("scanning"));
        overlay.finish(true);
        settle(1550);
        save(prefix + QStringLiteral("success"));
        settle(1500);
        overlay.present(unlockStyle);
        settle(1100);
        overlay.finish(false);
        settle(1900);
        save(prefix + QStringLiteral("failure"));
        settle(5000);
    }
    rig.glow.triggerGlow(NotificationGlowManager::triggerColor(), 5.0);
    settle(600);
    save(QStringLiteral("glow"));
    settle(5500);

    // The weather rim along the closed notch.
    PictureWeather weather;
    rig.model->setWeatherRimSource(&weather);
    rig.settings.setNotchWeatherEnabled(true);
    overlay.updateRestingStateVisibility();
    for (const auto &[scene, isDay] : {std::pair{"rain", true}, std::pair{"clear", false}, std::pair{"snow", true},
                                        std::pair{"thunderstorm", false}}) {
        weather.show(QString::fromLatin1(scene), isDay);
        settle(1200);
        save(QStringLiteral("weather-%1-%2").arg(QString::fromLatin1(scene), isDay ? QStringLiteral("day") : QStringLiteral("night")));
    }
    rig.model->setWeatherRimSource(nullptr);
    return failures == 0 ? 0 : 1;
}
