// salah-panels [output folder]: draws the island's prayer panel in Karachi on a made-up day (the
// Qaza warning before Asr, the alert banner at Asr, the settings card open) and writes one PNG per
// state. Runs offscreen with the software renderer; nothing reaches the network or a sound card.
#include "AudioClip.h"
#include "AudioPlayer.h"
#include "DefaultsStore.h"
#include "DesktopNotifier.h"
#include "HttpClient.h"
#include "LocationSource.h"
#include "ManualClock.h"
#include "SalahAudioPlayer.h"
#include "SalahPanelModel.h"
#include "SalahReminderStore.h"
#include "Scheduler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimeZone>

#include <memory>

namespace {

// A location service that has a fix at hand and names it.
class MadeUpLocation final : public LocationSource {
public:
    Authorization authorizationStatus() const override { return Authorization::authorizedAlways; }
    void requestWhenInUseAuthorization() override {}
    void requestLocation() override
    {
        QMetaObject::invokeMethod(this, [this] { Q_EMIT locationsUpdated({GeoCoordinate{24.8607, 67.0011}}); }, Qt::QueuedConnection);
    }
    void stopUpdatingLocation() override {}
    void reverseGeocode(const GeoCoordinate &, QObject *context, std::function<void(std::optional<GeoPlaceMark>)> completion) override
    {
        QMetaObject::invokeMethod(context, [completion] { completion(GeoPlaceMark{QStringLiteral("Karachi"), {}, {}, {}}); }, Qt::QueuedConnection);
    }
};

class NoHttp final : public HttpClient {
public:
    void get(const HttpRequest &, QObject *, Completion) override {}
};

class QuietClip final : public AudioClip {
public:
    void setVolume(float) override {}
    void setLooping(bool) override {}
    bool play() override { return m_playing = true; }
    bool isPlaying() const override { return m_playing; }
    void stop() override { m_playing = false; }

private:
    bool m_playing = false;
};

class QuietAudio final : public AudioPlayer {
public:
    std::unique_ptr<AudioClip> createClip(const QByteArray &) override { return std::make_unique<QuietClip>(); }
    void playSystemSound(const QString &) override {}
    void beep() override {}
};

class NoNotifications final : public DesktopNotifier {
public:
    void requestAuthorization() override {}
    void post(const QString &, const QString &) override {}
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const QDir output(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    QTextStream err(stderr);
    if (!output.exists() && !QDir().mkpath(output.absolutePath())) {
        err << "Cannot create " << output.absolutePath() << "\n";
        return 1;
    }

    const QTimeZone karachi("Asia/Karachi");
    ManualClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 0), karachi));
    Scheduler scheduler(clock);
    DefaultsStore defaults;
    MadeUpLocation location;
    NoHttp http;
    QuietAudio audio;
    SalahAudioPlayer player(audio, scheduler);
    NoNotifications notifier;
    SalahReminderStore store(SalahReminderStore::Services{
        scheduler, defaults, location, http, QUrl(QStringLiteral("https://ip.invalid")), player, notifier,
        [] { return QStringLiteral("Asia/Karachi"); }, {}, {}, {}, QLocale(QStringLiteral("en_US"))});
    store.ensureRunning();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    QDateTime asr;
    for (const PrayerTimeItem &item : store.todayPrayers())
        if (item.name == PrayerName::asr)
            asr = item.time;
    const auto at = [&](const QDateTime &wall) {
        clock.setWallTime(wall.addSecs(-1));
        clock.advance(std::chrono::seconds(1));
    };

    struct Scene {
        QString file;
        QDateTime wall;
        bool playing;
        bool settings;
    };
    const Scene scenes[] = {
        {QStringLiteral("salah-panel-qaza.png"), asr.addSecs(-9 * 60 - 20), false, false},
        {QStringLiteral("salah-panel-alert.png"), asr.addSecs(40), true, false},
        {QStringLiteral("salah-panel-settings.png"), asr.addSecs(-2 * 3600), false, true},
    };

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    for (const Scene &scene : scenes) {
        at(scene.wall);
        if (scene.playing)
            player.play(SalahSoundOption::adhan);
        else
            player.stop();
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/Salah/IslandSalahView.qml")));
        std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("store"), QVariant::fromValue(&store)}, {QStringLiteral("player"), QVariant::fromValue(&player)},
             {QStringLiteral("width"), 380}})));
        if (!view) {
            err << component.errorString();
            return 1;
        }
        if (scene.settings)
            view->findChild<SalahPanelModel *>()->setShowSettings(true);
        QQuickWindow window;
        window.setColor(Qt::black);  // the island is black
        view->setParentItem(window.contentItem());
        view->setPosition(QPointF(16, 16));
        window.resize(int(view->width()) + 32, 900);
        window.show();
        // Layouts settle over a few polish passes, and the card fades in; size to what they settle on.
        for (int pass = 0; pass < 40; ++pass) {
            QCoreApplication::processEvents();
            window.resize(int(view->width()) + 32, int(view->implicitHeight()) + 32);
            view->setHeight(view->implicitHeight());
        }
        // The settings card fades in: let its animation finish.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 600)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QImage image = window.grabWindow();
        const QString path = output.filePath(scene.file);
        if (image.isNull() || !image.save(path)) {
            err << "Could not write " << path << "\n";
            return 1;
        }
        QTextStream(stdout) << path << "\n";
    }
    return 0;
}
