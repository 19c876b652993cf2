// salah-panels [output folder]: draws the island's prayer panel in Karachi on a made-up day (the
// Qaza warning before Asr, the alert banner at Asr, the settings card open) and writes one PNG per
// state. Runs offscreen with the software renderer; nothing reaches the network or a sound card.
#include "DefaultsStore.h"
#include "DesktopNotifier.h"
#include "HttpClient.h"
#include "LocationSource.h"
#include "ManualClock.h"
#include "SalahAudioPlayer.h"
#include "SalahPanelModel.h"
#include "SalahReminderStore.h"
#include "Scheduler.h"

#include "QuietDevices.h"
#include "ScreenshotSupport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimeZone>

#include <cstdio>
#include <memory>

using namespace ScreenshotSupport;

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

class NoNotifications final : public DesktopNotifier {
public:
    void requestAuthorization() override {}
    void post(const QString &, const QString &) override {}
};

} // namespace

int main(int argc, char **argv)
{
    useOffscreenRendering();
    QGuiApplication app(argc, argv);
    const std::optional<QDir> output = outputFolder(argc > 1 ? argv[1] : nullptr);
    if (!output)
        return 1;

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
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        if (scene.settings)
            view->findChild<SalahPanelModel *>()->setShowSettings(true);
        QQuickWindow window;
        // The card fades in over more passes than a plain layout needs.
        hostOnBlack(window, *view, 16, 40);
        // The settings card fades in: let its animation finish.
        QElapsedTimer fadeIn;
        fadeIn.start();
        while (fadeIn.elapsed() < 600)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!saveImage(window.grabWindow(), output->filePath(scene.file)))
            return 1;
    }
    return 0;
}
