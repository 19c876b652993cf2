// Drives the real notch panel through the closed notch, a scan, success and failure (both unlock
// styles) and saves the top of the panel as PNG files. Needs a real X server (see
// take-screenshots.sh). Usage: notch-screenshots <output folder> notch|pill

#include "NotchOverlayController.h"
#include "NotchOverlayViewModel.h"
#include "NotchWindowController.h"
#include "NotificationGlowManager.h"
#include "NotchWeatherRimSource.h"
#include "QuickNotchWindowBackend.h"

#include "BrimletSettings.h"
#include "DefaultsStore.h"
#include "LockStateSource.h"
#include "NotificationWatcher.h"
#include "QtScreenCatalog.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <cstdio>

namespace {

// The first real screen, optionally given a camera housing in its top centre.
class ToolScreens : public ScreenCatalog {
public:
    explicit ToolScreens(bool notched)
        : m_notched(notched)
    {
    }
    QList<ScreenInfo> screens() const override
    {
        QList<ScreenInfo> all = QtScreenCatalog::shared()->screens();
        if (m_notched && !all.isEmpty()) {
            ScreenInfo &main = all.first();
            const qreal housing = 200;
            const QRectF f = main.frame;
            main.safeAreaTopInset = 32;
            main.auxiliaryTopLeftArea = QRectF(f.left(), f.top(), (f.width() - housing) / 2, 32);
            main.auxiliaryTopRightArea = QRectF(f.center().x() + housing / 2, f.top(), (f.width() - housing) / 2, 32);
        }
        return all;
    }

private:
    bool m_notched;
};

// Nothing to watch in a picture session.
class QuietWatcher : public NotificationWatcher {
public:
    void start() override {}
    void stop() override {}
    bool isRunning() const override { return true; }
};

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

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: notch-screenshots <output folder> notch|pill\n");
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QString style = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);

    DefaultsStore defaults;
    BrimletSettings settings(defaults);
    ToolScreens screens(style == QLatin1String("notch"));
    QuickNotchWindowBackend backend;
    NotchWindowController window(backend, screens, *LockStateSource::shared(), settings, Scheduler::shared());
    NotchOverlayController overlay(window, Scheduler::shared(), settings, screens, *LockStateSource::shared());
    QuietWatcher watcher;
    NotificationGlowManager glow(Scheduler::shared(), defaults, watcher);
    glow.ensureWindowVisibleForGlow = [&overlay] { overlay.ensureWindowVisibleForGlow(); };
    overlay.isGlowActive = [&glow] { return glow.isGlowActive(); };
    // Owned by the application object, so it outlives the panel's view that binds to it.
    auto *model = new NotchOverlayViewModel(overlay, glow, settings, *LockStateSource::shared(), Scheduler::shared(), &app);
    backend.setController(&overlay);
    backend.setViewModel(model);

    int failures = 0;
    auto save = [&](const QString &name) {
        auto *panel = dynamic_cast<NotchWindow *>(window.panel());
        if (!panel) {
            ++failures;
            return;
        }
        // The translucent panel over a desktop backdrop, as it is seen.
        const QImage grabbed = panel->grabWindow().copy(0, 0, panel->width(), 260);
        QImage image(grabbed.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QLinearGradient backdrop(0, 0, image.width(), image.height());
        backdrop.setColorAt(0, QColor(0x4b, 0x6c, 0xb7));
        backdrop.setColorAt(1, QColor(0x18, 0x28, 0x48));
        painter.fillRect(image.rect(), backdrop);
        painter.drawImage(0, 0, grabbed);
        painter.end();
        const QString path = QDir(outDir).filePath(style + QLatin1Char('-') + name + QStringLiteral(".png"));
        if (!image.save(path))
            ++failures;
        std::printf("%s\n", qPrintable(path));
    };

    overlay.ensureWindowVisibleForGlow();  // the closed panel on screen
    wait(800);
    save(QStringLiteral("closed"));

    for (const auto unlockStyle : {UnlockAnimationStyle::original, UnlockAnimationStyle::minimal}) {
        const QString prefix = UnlockAnimationStyles::rawValue(unlockStyle) + QLatin1Char('-');
        overlay.present(unlockStyle);
        wait(1100);
        save(prefix + QStringLiteral("scanning"));
        overlay.finish(true);
        wait(1550);
        save(prefix + QStringLiteral("success"));
        wait(1500);
        overlay.present(unlockStyle);
        wait(1100);
        overlay.finish(false);
        wait(1900);
        save(prefix + QStringLiteral("failure"));
        wait(5000);
    }
    glow.triggerGlow(NotificationGlowManager::triggerColor(), 5.0);
    wait(600);
    save(QStringLiteral("glow"));
    wait(5500);

    // The weather rim along the closed notch.
    PictureWeather weather;
    model->setWeatherRimSource(&weather);
    settings.setNotchWeatherEnabled(true);
    overlay.updateRestingStateVisibility();
    for (const auto &[scene, isDay] : {std::pair{"rain", true}, std::pair{"clear", false}, std::pair{"snow", true},
                                        std::pair{"thunderstorm", false}}) {
        weather.show(QString::fromLatin1(scene), isDay);
        wait(1200);
        save(QStringLiteral("weather-%1-%2").arg(QString::fromLatin1(scene), isDay ? QStringLiteral("day") : QStringLiteral("night")));
    }
    model->setWeatherRimSource(nullptr);
    return failures == 0 ? 0 : 1;
}
