#include "AITokenStore.h"
#include "AudioControlStore.h"
#include "BrimletSettings.h"
#include "CalendarStore.h"
#include "CityWeatherStore.h"
#include "CallDetectionStore.h"
#include "ClipboardShelfStore.h"
#include "InstalledAIDetector.h"
#include "IslandReminderStore.h"
#include "IslandRuntime.h"
#include "IslandSectionPreferences.h"
#include "RestingIslandPreferences.h"
#include "FocusAwakeStore.h"
#include "MediaControlsStore.h"
#include "NetworkMonitorStore.h"
#include "NotchWeatherStore.h"
#include "NotificationGlowManager.h"
#include "QuickCaptureStore.h"
#include "SalahAudioPlayer.h"
#include "SalahReminderStore.h"
#include "ScreenRecorderStore.h"

#include "DefaultsStore.h"
#include "FakeApplicationRegistry.h"
#include "FakeAudioHardware.h"
#include "FakeAudioPlayer.h"
#include "FakeCalendarSource.h"
#include "FakeCallProbe.h"
#include "FakeChildProcess.h"
#include "FakeDesktopNotifier.h"
#include "FakeFileChooser.h"
#include "HardwareBrightnessStore.h"
#include "UtilitiesPageModel.h"
#include "SystemMonitorStore.h"
#include "SystemMonitorText.h"
#include "FakeFileRevealer.h"
#include "FakeFrontmostApplicationSource.h"
#include "FakeHttpClient.h"
#include "FakeLocalFileInspector.h"
#include "FakeLocationSource.h"
#include "FakeMediaPlaybackQueue.h"
#include "FakeNetworkInterfaceSource.h"
#include "FakeNetworkPathMonitor.h"
#include "FakeNotificationWatcher.h"
#include "FakeNowPlayingSource.h"
#include "FakePasteboard.h"
#include "FakeReminderSource.h"
#include "FakeRunningProcessList.h"
#include "FakeScreenCatalog.h"
#include "FakeSleepInhibitor.h"
#include "LogCapture.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <algorithm>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The objects the application registers for the page, made as the application makes them but
// over fakes; each is the process instance while the rig lives.
struct ApplicationObjects {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeHttpClient http;
    FakeSleepInhibitor inhibitor;
    IslandSectionPreferences preferences{defaults};
    RestingIslandPreferences resting{scheduler, defaults};
    FocusAwakeStore utilities{scheduler, inhibitor};
    IslandRuntime runtime{preferences, utilities};
    FakeNotificationWatcher watcher;
    NotificationGlowManager glow{scheduler, defaults, watcher};
    FakeMediaPlaybackQueue mediaQueue;
    FakeNowPlayingSource nowPlaying;
    MediaControlsStore media{{scheduler, defaults, mediaQueue, http, [] { return true; }, &nowPlaying}};
    FakePasteboard pasteboard;
    FakeFileChooser chooser;
    FakeFileRevealer revealer;
    ClipboardShelfStore shelf{{defaults, pasteboard, scheduler, chooser, revealer, [] { return true; }}};
    FakeCalendarSource calendar;
    FakeLocationSource location;
    CalendarStore calendarStore{
        {scheduler, calendar, QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedStates), {}, {}, {}}};
    CityWeatherStore cityWeather{{scheduler, defaults, location, http, QUrl(u"https://forecast.test"_s),
                                  QUrl(u"https://geo.test"_s), QUrl(u"https://ip.test"_s),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}};
    NotchWeatherStore notchWeather{{scheduler, defaults, settings, http, location, QUrl(u"https://forecast.test"_s),
                                    QUrl(u"https://ip.test"_s),
                                    [] { return PredefinedCity::forTimeZoneIdentifier(u"Europe/Lisbon"_s); }}};
    FakeAudioPlayer audioPlayer;
    SalahAudioPlayer salahPlayer{audioPlayer, scheduler};
    FakeDesktopNotifier notifier;
    SalahReminderStore salah{{scheduler, defaults, location, http, QUrl(u"https://ip.test"_s), salahPlayer, notifier,
                              [] { return u"Europe/Lisbon"_s; }, {}, {}, {}, QLocale(QLocale::English)}};
    FakeReminderSource reminders;
    IslandReminderStore islandReminders{{clock, scheduler, defaults, nullptr}};
    QuickCaptureStore capture{{clock, scheduler, defaults, reminders, islandReminders, [](const QUrl &) { return false; }}};
    FakeNetworkPathMonitor pathMonitor;
    FakeNetworkInterfaceSource interfaces;
    NetworkMonitorStore network{{scheduler, pathMonitor, interfaces, http, QUrl(u"https://address.test"_s)}};
    FakeAudioHardware audioHardware;
    AudioControlStore audio{audioHardware, scheduler};
    FakeChildProcessLauncher launcher;
    FakeScreenCatalog screens;
    QTemporaryDir recordings;
    ScreenRecorderStore recorder{{launcher, scheduler, screens, [] { return true; }, recordings.path(), u"Recordings"_s,
                                  u"/usr/bin/ffmpeg"_s, u":7"_s}};
    FakeCallProbe callProbe;
    CallDetectionStore calls{{scheduler, defaults, callProbe, nullptr, {}, {}, {}, {u"Sam Owner"_s, u"sam"_s}}};
    FakeLocalFileInspector files;
    FakeApplicationRegistry registry;
    FakeRunningProcessList processes;
    FakeFrontmostApplicationSource frontmost;
    InstalledAIDetector aiDetector{{files, registry, processes, &frontmost}};
    AITokenStore aiTokens{{defaults, clock, QTimeZone::utc(), [](const QString &) { return false; }}};

    ApplicationObjects()
    {
        IslandSectionPreferences::setShared(&preferences);
        RestingIslandPreferences::setShared(&resting);
        FocusAwakeStore::setShared(&utilities);
        IslandRuntime::setShared(&runtime);
        NotificationGlowManager::setShared(&glow);
        MediaControlsStore::setShared(&media);
        ClipboardShelfStore::setShared(&shelf);
        CalendarStore::setShared(&calendarStore);
        CityWeatherStore::setShared(&cityWeather);
        NotchWeatherStore::setShared(&notchWeather);
        SalahReminderStore::setShared(&salah);
        IslandReminderStore::setShared(&islandReminders);
        QuickCaptureStore::setShared(&capture);
        NetworkMonitorStore::setShared(&network);
        AudioControlStore::setShared(&audio);
        ScreenRecorderStore::setShared(&recorder);
        CallDetectionStore::setShared(&calls);
        InstalledAIDetector::setShared(&aiDetector);
        AITokenStore::setShared(&aiTokens);
    }
    ~ApplicationObjects()
    {
        AITokenStore::setShared(nullptr);
        InstalledAIDetector::setShared(nullptr);
        CallDetectionStore::setShared(nullptr);
        ScreenRecorderStore::setShared(nullptr);
        AudioControlStore::setShared(nullptr);
        NetworkMonitorStore::setShared(nullptr);
        QuickCaptureStore::setShared(nullptr);
        IslandReminderStore::setShared(nullptr);
        SalahReminderStore::setShared(nullptr);
        NotchWeatherStore::setShared(nullptr);
        CityWeatherStore::setShared(nullptr);
        CalendarStore::setShared(nullptr);
        ClipboardShelfStore::setShared(nullptr);
        MediaControlsStore::setShared(nullptr);
        NotificationGlowManager::setShared(nullptr);
        IslandRuntime::setShared(nullptr);
        FocusAwakeStore::setShared(nullptr);
        RestingIslandPreferences::setShared(nullptr);
        IslandSectionPreferences::setShared(nullptr);
    }
};

QStringList warningsIn(const QList<QQmlError> &errors)
{
    QStringList lines;
    for (const QQmlError &error : errors)
        lines << error.toString();
    return lines;
}

} // namespace

// The whole Utilities tab over the application's objects: every group loads in its place, and
// not one binding of any group fails.
TEST(UtilitiesWholePage, loadsEveryGroupInOrderWithoutAWarning)
{
    LogCapture log;
    ApplicationObjects app;
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QList<QQmlError> warnings;
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &list) { warnings += list; });
    engine.setOutputWarningsToStandardError(false);

    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/SettingsWindow/Utilities/UtilitiesPage.qml"_s));
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_TRUE(page) << qPrintable(component.errorString());
    page->setWidth(640);
    QCoreApplication::processEvents();

    // Every group is there, in order, each with its content loaded.
    QStringList titles;
    QStringList empty;
    for (QQuickItem *child : page->childItems()) {
        if (!child->objectName().startsWith(u"group-"_s))
            continue;
        const auto *title = child->findChild<QQuickItem *>(u"groupTitle"_s);
        titles << (title ? title->property("text").toString() : QString());
        bool loaded = false;
        for (QQuickItem *part : child->childItems())
            if (QString::fromLatin1(part->metaObject()->className()).startsWith(u"QQuickLoader"_s))
                loaded = part->property("status").toInt() == 1 && part->property("item").value<QObject *>();
        if (!loaded)
            empty << child->objectName();
    }
    EXPECT_EQ(titles, (QStringList{
                          u"Compressed Notch Island"_s,
                          u"Main Section Quick Tools"_s,
                          u"Island sections"_s,
                          u"Everyday tools"_s,
                          u"System Monitor"_s,
                          u"Battery Details"_s,
                          u"Hardware & Fans"_s,
                          u"Media Controls"_s,
                          u"Clipboard & File Shelf"_s,
                          u"Calendar"_s,
                          u"Weather"_s,
                          u"Quick Notes"_s,
                          u"Reminders & Quick Capture"_s,
                          u"Shortcuts Launcher"_s,
                          u"Network Monitor"_s,
                          u"Screen Recorder"_s,
                          u"Audio Control"_s,
                          u"Calls & Meetings"_s,
                          u"Brightness & Keyboard Backlight"_s,
                          u"AI Token Consumption"_s,
                      }));
    EXPECT_TRUE(empty.isEmpty()) << qPrintable(empty.join(u", "_s));
    // The focus timer offers the length picked on the page until it runs.
    const QQuickItem *everyday = nullptr;
    for (QQuickItem *child : page->childItems())
        if (child->objectName() == u"group-everyday"_s)
            everyday = child;
    ASSERT_TRUE(everyday);
    const auto *timer = everyday->findChild<QQuickItem *>(u"timerText"_s);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->property("text").toString(), u"25:00"_s);

    // No keyboard backlight (as on the test machines): no live slider pretends to set one.
    QList<QQuickItem *> shown{page.get()};
    for (qsizetype at = 0; at < shown.size(); ++at)
        shown += shown[at]->childItems();
    const auto named = [&](const QString &name) -> QQuickItem * {
        const auto found = std::find_if(shown.cbegin(), shown.cend(), [&](QQuickItem *item) { return item->objectName() == name; });
        return found == shown.cend() ? nullptr : *found;
    };
    // The telemetry groups show the texts made from the monitor store's readings.
    const SystemMonitorStore &monitor = *SystemMonitorStore::shared();
    const QString powerSource =
        SystemMonitorText::powerSource(monitor.powerSourceKind(), monitor.otherPowerSourceName());
    const auto titled = [&](const QString &title, const char *property) -> QQuickItem * {
        const auto found = std::find_if(shown.cbegin(), shown.cend(), [&](QQuickItem *item) {
            return item->property("title").toString() == title && item->property(property).isValid();
        });
        return found == shown.cend() ? nullptr : *found;
    };
    const struct {
        QString card;
        QString detail;
    } cards[] = {
        {u"Memory"_s, SystemMonitorText::usageDetail(monitor.memoryUsedBytes(), monitor.memoryTotalBytes())},
        {u"Storage"_s, SystemMonitorText::usageDetail(monitor.diskUsedBytes(), monitor.diskTotalBytes())},
        {u"Battery"_s,
         SystemMonitorText::batteryDetail(monitor.batteryPercent(), powerSource, monitor.batteryIsCharging(),
                                          SystemMonitorText::batteryHealth(monitor.batteryHealthState()))},
    };
    for (const auto &card : cards) {
        SCOPED_TRACE(qPrintable(card.card));
        const QQuickItem *found = titled(card.card, "detail");
        ASSERT_TRUE(found);
        EXPECT_EQ(found->property("detail").toString(), card.detail);
    }
    const QString timeTitle =
        SystemMonitorText::batteryTimeTitle(monitor.batteryIsCharging(), monitor.powerSourceKind());
    const QQuickItem *timeRow = titled(timeTitle, "subtitle");
    ASSERT_TRUE(timeRow);
    EXPECT_EQ(timeRow->property("subtitle").toString(),
              u"The system's estimate; may be unavailable while recalculating."_s);

    const QQuickItem *keyboard = named(u"keyboardControls"_s);
    ASSERT_TRUE(keyboard);
    const bool hasKeyboardBacklight = HardwareBrightnessStore::shared()->keyboardBacklightAvailable();
    EXPECT_EQ(keyboard->isEnabled(), hasKeyboardBacklight);
    if (!hasKeyboardBacklight) {
        EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [](QQuickItem *item) {
            return item->property("subtitle").toString() == u"Unavailable: no keyboard backlight"_s;
        }));
    }
    // No screen here has a camera housing: one line says why instead of switches that show nothing.
    const QQuickItem *housing = named(u"noCameraHousingRow"_s);
    ASSERT_TRUE(housing);
    EXPECT_EQ(housing->property("subtitle").toString(), UtilitiesPageModel::noCameraHousingNote());
    // With the weather rim the notch holds the island in view: its switches are offered again.
    BrimletSettings::shared()->setNotchWeatherEnabled(true);  // the instance the views bind to
    QCoreApplication::processEvents();
    QList<QQuickItem *> withWeather{page.get()};
    for (qsizetype at = 0; at < withWeather.size(); ++at)
        withWeather += withWeather[at]->childItems();
    const auto hasItem = [&](const std::function<bool(QQuickItem *)> &test) {
        return std::any_of(withWeather.cbegin(), withWeather.cend(), test);
    };
    EXPECT_FALSE(hasItem([](QQuickItem *item) { return item->objectName() == u"noCameraHousingRow"_s; }));
    EXPECT_TRUE(hasItem([](QQuickItem *item) {
        return item->property("title").toString() == u"Show Compressed Island at Rest"_s;
    }));
    BrimletSettings::shared()->setNotchWeatherEnabled(false);
    QCoreApplication::processEvents();

    // Changes in the stores reach the page without a failing binding either.
    app.media.setEnabled(true);
    app.calls.toggleTestCall();
    app.capture.setReminderText(u"water the plants"_s);
    QCoreApplication::processEvents();
    page.reset();
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warningsIn(warnings).join(u'\n'));
    // Messages of the views themselves (console.warn, failed loads) go to the log.
    QStringList viewLines;
    for (const QString &line : log.lines())
        if (line.contains(u".qml"_s) || line.startsWith(u"qml"_s) || line.startsWith(u"js"_s))
            viewLines << line;
    EXPECT_TRUE(viewLines.isEmpty()) << qPrintable(viewLines.join(u'\n'));
}
