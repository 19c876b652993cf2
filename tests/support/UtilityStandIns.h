#pragma once

#include "AITokenStore.h"
#include "AudioControlStore.h"
#include "BrimletSettings.h"
#include "CalendarStore.h"
#include "CallDetectionStore.h"
#include "CityWeatherStore.h"
#include "ClipboardShelfStore.h"
#include "DefaultsStore.h"
#include "FakeApplicationRegistry.h"
#include "FakeAudioHardware.h"
#include "FakeAudioPlayer.h"
#include "FakeCalendarSource.h"
#include "FakeCallProbe.h"
#include "FakeChildProcess.h"
#include "FakeDesktopNotifier.h"
#include "FakeFileChooser.h"
#include "FakeFileRevealer.h"
#include "FakeFrontmostApplicationSource.h"
#include "FakeHardwareInfoSource.h"
#include "FakeHostStatistics.h"
#include "FakeHttpClient.h"
#include "FakeHwmonFans.h"
#include "FakeLocalFileInspector.h"
#include "FakeLocationSource.h"
#include "FakeMediaPlaybackQueue.h"
#include "FakeNetworkInterfaceSource.h"
#include "FakeNetworkPathMonitor.h"
#include "FakeNotificationWatcher.h"
#include "FakeNowPlayingSource.h"
#include "FakeDesktopClipboard.h"
#include "FakePowerSourceReader.h"
#include "FakeReminderSource.h"
#include "FakeRunningProcessList.h"
#include "FakeScreenCatalog.h"
#include "FakeSleepInhibitor.h"
#include "FocusAwakeStore.h"
#include "InstalledAIDetector.h"
#include "IslandReminderStore.h"
#include "IslandRuntime.h"
#include "IslandSectionPreferences.h"
#include "ManualClock.h"
#include "MediaControlsStore.h"
#include "NetworkMonitorStore.h"
#include "NotchWeatherStore.h"
#include "NotificationGlowManager.h"
#include "QuickCaptureStore.h"
#include "RestingIslandPreferences.h"
#include "SalahAudioPlayer.h"
#include "SalahReminderStore.h"
#include "Scheduler.h"
#include "ScreenRecorderStore.h"
#include "SystemMonitorStore.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <memory>

// Every store of the utility areas and the island's preferences and runtime, the real ones, over
// fake sources (no hardware, no network, no helper program, no service of the desktop), on the
// clock, settings and screens of whoever makes them. While they live they are the instances the
// views' singletons hand out. A test changes what the fakes report and lets the stores read it.
struct UtilityStandIns {
    // What the stores share with the rest of the test.
    struct Basis {
        ManualClock &clock;
        Scheduler &scheduler;
        DefaultsStore &defaults;
        BrimletSettings &settings;
        FakeScreenCatalog &screens;
    };

    explicit UtilityStandIns(Basis shared)
        : basis(shared)
    {
        hardware.model = QStringLiteral("ThinkStation P3");
        hardware.brand = QStringLiteral("Intel(R) Core(TM) i7-13700");
        monitor = std::make_unique<SystemMonitorStore>(
            basis.scheduler, SystemMonitorStore::Sources{host, power, hardware, hwmon.fans(), supplies.path()});
        IslandSectionPreferences::setShared(&preferences);
        RestingIslandPreferences::setShared(&resting);
        FocusAwakeStore::setShared(&focus);
        IslandRuntime::setShared(&runtime);
        NotificationGlowManager::setShared(&glow);
        MediaControlsStore::setShared(&media);
        ClipboardShelfStore::setShared(&shelf);
        CalendarStore::setShared(&calendarStore);
        CityWeatherStore::setShared(&cityWeather);
        NotchWeatherStore::setShared(&notchWeather);
        SalahReminderStore::setShared(&salah);
        SalahAudioPlayer::setShared(&salahPlayer);
        IslandReminderStore::setShared(&islandReminders);
        QuickCaptureStore::setShared(&capture);
        NetworkMonitorStore::setShared(&network);
        AudioControlStore::setShared(&audio);
        ScreenRecorderStore::setShared(&recorder);
        CallDetectionStore::setShared(&calls);
        InstalledAIDetector::setShared(&aiDetector);
        AITokenStore::setShared(&aiTokens);
        SystemMonitorStore::setShared(monitor.get());
    }
    ~UtilityStandIns()
    {
        SystemMonitorStore::setShared(nullptr);
        AITokenStore::setShared(nullptr);
        InstalledAIDetector::setShared(nullptr);
        CallDetectionStore::setShared(nullptr);
        ScreenRecorderStore::setShared(nullptr);
        AudioControlStore::setShared(nullptr);
        NetworkMonitorStore::setShared(nullptr);
        QuickCaptureStore::setShared(nullptr);
        IslandReminderStore::setShared(nullptr);
        SalahAudioPlayer::setShared(nullptr);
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
    UtilityStandIns(const UtilityStandIns &) = delete;
    UtilityStandIns &operator=(const UtilityStandIns &) = delete;

    Basis basis;
    FakeHttpClient http;
    FakeSleepInhibitor inhibitor;
    IslandSectionPreferences preferences{basis.defaults};
    RestingIslandPreferences resting{basis.scheduler, basis.defaults};
    FocusAwakeStore focus{basis.scheduler, inhibitor};
    IslandRuntime runtime{preferences, focus};
    FakeNotificationWatcher watcher;
    NotificationGlowManager glow{basis.scheduler, basis.defaults, watcher};
    FakeMediaPlaybackQueue mediaQueue;
    FakeNowPlayingSource nowPlaying;
    MediaControlsStore media{{basis.scheduler, basis.defaults, mediaQueue, http, [] { return true; }, &nowPlaying}};
    FakeDesktopClipboard desktopClipboard;
    FakeFileChooser chooser;
    FakeFileRevealer revealer;
    ClipboardShelfStore shelf{{basis.defaults, desktopClipboard, basis.scheduler, chooser, revealer, [] { return true; }}};
    FakeCalendarSource calendar;
    FakeLocationSource location;
    CalendarStore calendarStore{
        {basis.scheduler, calendar, QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedStates), {}, {}}};
    CityWeatherStore cityWeather{{basis.scheduler, basis.defaults, location, http,
                                  QUrl(QStringLiteral("https://forecast.test")), QUrl(QStringLiteral("https://geo.test")),
                                  QUrl(QStringLiteral("https://ip.test")), QLocale(QLocale::English, QLocale::UnitedStates)}};
    NotchWeatherStore notchWeather{
        {basis.scheduler, basis.defaults, basis.settings, http, location, QUrl(QStringLiteral("https://forecast.test")),
         QUrl(QStringLiteral("https://ip.test")),
         [] { return PredefinedCity::forTimeZoneIdentifier(QStringLiteral("Europe/Lisbon")); }}};
    FakeAudioPlayer audioPlayer;
    SalahAudioPlayer salahPlayer{audioPlayer, basis.scheduler};
    FakeDesktopNotifier notifier;
    SalahReminderStore salah{{basis.scheduler, basis.defaults, location, http, QUrl(QStringLiteral("https://ip.test")),
                              salahPlayer, notifier, [] { return QStringLiteral("Europe/Lisbon"); }, {}, {}, {},
                              QLocale(QLocale::English)}};
    FakeReminderSource reminders;
    IslandReminderStore islandReminders{{basis.clock, basis.scheduler, basis.defaults, nullptr}};
    QuickCaptureStore capture{
        {basis.clock, basis.scheduler, basis.defaults, reminders, islandReminders, [](const QUrl &) { return false; }}};
    FakeNetworkPathMonitor pathMonitor;
    FakeNetworkInterfaceSource interfaces;
    NetworkMonitorStore network{
        {basis.scheduler, pathMonitor, interfaces, http, QUrl(QStringLiteral("https://address.test"))}};
    FakeAudioHardware audioHardware;
    AudioControlStore audio{audioHardware, basis.scheduler};
    FakeChildProcessLauncher launcher;
    QTemporaryDir recordings;
    ScreenRecorderStore recorder{{launcher, basis.scheduler, basis.screens, [] { return true; }, recordings.path(),
                                  QStringLiteral("Recordings"), QStringLiteral("/usr/bin/ffmpeg"), QStringLiteral(":7")}};
    FakeCallProbe callProbe;
    CallDetectionStore calls{{basis.scheduler, basis.defaults, callProbe, nullptr, {}, {}, {},
                              {QStringLiteral("Sam Owner"), QStringLiteral("sam")}}};
    FakeLocalFileInspector files;
    FakeApplicationRegistry registry;
    FakeRunningProcessList processes;
    FakeFrontmostApplicationSource frontmost;
    InstalledAIDetector aiDetector{{files, registry, processes, &frontmost}};
    AITokenStore aiTokens{{basis.defaults, basis.clock, QTimeZone::utc(), [](const QString &) { return false; }}};
    FakeHostStatistics host;
    FakePowerSourceReader power;
    FakeHardwareInfoSource hardware;
    FakeHwmonFans hwmon;
    QTemporaryDir supplies;
    std::unique_ptr<SystemMonitorStore> monitor;
};

// The stand-ins on a manual clock, settings in memory and screens of their own: for a test of the
// utility areas' views alone.
struct OwnUtilityStandIns {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeScreenCatalog screens;
    UtilityStandIns stores{{clock, scheduler, defaults, settings, screens}};
};
