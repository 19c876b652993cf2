#pragma once

#include "IslandStores.h"

#include <QStringList>

#include <memory>

// Stand-ins for the utility stores: each call is appended to one shared log ("store.call") so a
// test sees the order across stores; readings are plain fields a test sets before announce().
namespace Recording {

using Log = std::shared_ptr<QStringList>;

template <typename Base>
class Store : public Base {
public:
    Store(Log log, QString name) : m_log(std::move(log)), m_name(std::move(name)) {}
    void announce() { Q_EMIT Base::readingsChanged(); }

protected:
    void record(const char *call) const { m_log->append(m_name + u'.' + QLatin1String(call)); }

private:
    Log m_log;
    QString m_name;
};

class Reminders final : public IslandReminderSource {
public:
    explicit Reminders(Log log) : m_log(std::move(log)) {}
    void ensureRunning() override { m_log->append(QStringLiteral("reminders.ensureRunning")); }
    bool hasDueReminder() const override { return due; }
    void announce() { Q_EMIT readingsChanged(); }
    bool due = false;

private:
    Log m_log;
};

class Salah final : public Store<IslandSalahSource> {
public:
    explicit Salah(Log log) : Store(std::move(log), QStringLiteral("salah")) {}
    void ensureRunning() override { record("ensureRunning"); }
    QString restingSummary() const override { return summary; }
    QString currentPrayerName() const override { return prayer; }
    bool notchDisplayEnabled() const override { return notchDisplay; }
    bool isQazaApproaching() const override { return qaza; }
    int qazaMinutesRemaining() const override { return qazaMinutes; }
    QString summary;
    QString prayer;
    bool notchDisplay = true;
    bool qaza = false;
    int qazaMinutes = 0;
};

class SystemMonitor final : public Store<IslandSystemMonitorSource> {
public:
    explicit SystemMonitor(Log log) : Store(std::move(log), QStringLiteral("systemMonitor")) {}
    void startMonitoring() override { record("start"); }
    void stopMonitoring() override { record("stop"); }
    int cpuPercent() const override { return cpu; }
    int memoryPercent() const override { return memory; }
    std::optional<int> batteryPercent() const override { return battery; }
    QString batteryHealth() const override { return health; }
    QString fanSummary() const override { return fans; }
    bool showRestingIsland() const override { return restingIsland; }
    bool batteryIsCharging() const override { return charging; }
    bool isChargerConnected() const override { return chargerConnected; }
    bool justPluggedIn() const override { return pluggedIn; }
    bool showBatteryInRestingIsland() const override { return showBattery; }
    bool showTimeInRestingIsland() const override { return showTime; }
    bool isFanTurbo() const override { return turbo; }
    void readBattery() override { record("readBattery"); }
    bool charging = false;
    bool chargerConnected = false;
    bool pluggedIn = false;
    bool showBattery = true;
    bool showTime = true;
    bool turbo = false;
    int cpu = 0;
    int memory = 0;
    std::optional<int> battery;
    QString health;
    QString fans;
    bool restingIsland = true;
};

class Network final : public Store<IslandNetworkSource> {
public:
    explicit Network(Log log) : Store(std::move(log), QStringLiteral("network")) {}
    void startMonitoring() override { record("start"); }
    void stopMonitoring() override { record("stop"); }
    QString localIPAddress() const override { return address; }
    QString downloadSpeedText() const override { return download; }
    QString uploadSpeedText() const override { return upload; }
    QString address = QStringLiteral("\u2014");
    QString download = QStringLiteral("\u2014");
    QString upload = QStringLiteral("\u2014");
};

class Media final : public Store<IslandMediaSource> {
public:
    explicit Media(Log log) : Store(std::move(log), QStringLiteral("media")) {}
    void startMonitoring() override { record("start"); }
    void stopMonitoring() override { record("stop"); }
    bool isEnabled() const override { return enabled; }
    bool isPlaying() const override { return playing; }
    QString trackTitle() const override { return title; }
    QString artist() const override { return artistName; }
    QString statusMessage() const override { return status; }
    bool enabled = true;
    bool playing = false;
    QString title;
    QString artistName;
    QString status;
};

class Clipboard final : public Store<IslandClipboardSource> {
public:
    explicit Clipboard(Log log) : Store(std::move(log), QStringLiteral("clipboard")) {}
    void startMonitoring() override { record("start"); }
    void stopMonitoring() override { record("stop"); }
    int clipboardItemCount() const override { return clips; }
    int fileCount() const override { return files; }
    int clips = 0;
    int files = 0;
};

class Calendar final : public Store<IslandCalendarSource> {
public:
    explicit Calendar(Log log) : Store(std::move(log), QStringLiteral("calendar")) {}
    void refreshCalendar() override { record("refreshCalendar"); }
    std::optional<EventSummary> firstEvent() const override { return event; }
    std::optional<EventSummary> event;
};

class Weather final : public Store<IslandWeatherSource> {
public:
    explicit Weather(Log log) : Store(std::move(log), QStringLiteral("weather")) {}
    void refreshSavedWeather(bool ifStale) override { record(ifStale ? "refreshWeatherIfStale" : "refreshWeather"); }
    QString weatherLocation() const override { return location; }
    QString temperature() const override { return temperatureText; }
    QString condition() const override { return conditionText; }
    QString location;
    QString temperatureText;
    QString conditionText;
};

class Audio final : public Store<IslandAudioSource> {
public:
    explicit Audio(Log log) : Store(std::move(log), QStringLiteral("audio")) {}
    void refresh() override { record("refresh"); }
    double volume() const override { return level; }
    bool canSetVolume() const override { return settable; }
    QString selectedOutputName() const override { return outputName; }
    void setVolume(double value) override { record("setVolume"); level = value; }
    double level = 0;
    bool settable = true;
    QString outputName;
};

class AmbientSound final : public Store<IslandAmbientSoundSource> {
public:
    explicit AmbientSound(Log log) : Store(std::move(log), QStringLiteral("ambientSound")) {}
    void stop() override { record("stop"); }
    bool isPlaying() const override { return playing; }
    bool playing = false;
};

class Recorder final : public Store<IslandRecorderSource> {
public:
    explicit Recorder(Log log) : Store(std::move(log), QStringLiteral("recorder")) {}
    void stopRecording() override { record("stopRecording"); }
    bool isRecording() const override { return recording; }
    QString message() const override { return text; }
    bool recording = false;
    QString text;
};

class QuickCapture final : public Store<IslandQuickCaptureSource> {
public:
    explicit QuickCapture(Log log) : Store(std::move(log), QStringLiteral("capture")) {}
    QString note() const override { return noteText; }
    QString reminderMessage() const override { return reminder; }
    QString shortcutMessage() const override { return shortcut; }
    QString noteText;
    QString reminder;
    QString shortcut;
};

class Call final : public Store<IslandCallSource> {
public:
    explicit Call(Log log) : Store(std::move(log), QStringLiteral("call")) {}
    bool isEnabled() const override { return enabled; }
    bool isCallActive() const override { return active; }
    QString callerName() const override { return name; }
    QString callerNumber() const override { return number; }
    QString activeAppName() const override { return appName; }
    QString activeAppIcon() const override { return appIcon; }
    bool isMicrophoneMuted() const override { return muted; }
    QString callDurationFormatted() const override { return duration; }
    QString callerInitials() const override { return initials; }
    QString hangUpMessage() const override { return hangUpText; }
    void setMicrophoneMuted(bool value) override { record(value ? "mute" : "unmute"); }
    void disconnectCall() override { record("disconnectCall"); }
    QString initials;
    QString hangUpText;
    QString appName;
    QString appIcon;
    bool muted = false;
    QString duration;
    bool enabled = true;
    bool active = false;
    QString name;
    QString number;
};

class Brightness final : public Store<IslandBrightnessSource> {
public:
    explicit Brightness(Log log) : Store(std::move(log), QStringLiteral("brightness")) {}
    double displayBrightness() const override { return display; }
    double keyboardBrightness() const override { return keyboard; }
    void setDisplayBrightness(double value) override { record("setDisplayBrightness"); display = value; }
    bool isDisplayAvailable() const override { return available; }
    double display = 0;
    bool available = true;
    double keyboard = 0;
};

class AITokens final : public Store<IslandAITokenSource> {
public:
    explicit AITokens(Log log) : Store(std::move(log), QStringLiteral("aiTokens")) {}
    QString summaryText() const override { return summary; }
    QString summary;
};

// One of every store, sharing a log.
struct AllStores {
    Log log = std::make_shared<QStringList>();
    Reminders reminders{log};
    Salah salah{log};
    SystemMonitor systemMonitor{log};
    Network network{log};
    Media media{log};
    Clipboard clipboard{log};
    Calendar calendar{log};
    Weather weather{log};
    Audio audio{log};
    AmbientSound ambientSound{log};
    Recorder recorder{log};
    QuickCapture capture{log};
    Call call{log};
    Brightness brightness{log};
    AITokens aiTokens{log};

    IslandStores stores()
    {
        IslandStores all;
        all.reminders = &reminders;
        all.salah = &salah;
        all.systemMonitor = &systemMonitor;
        all.network = &network;
        all.media = &media;
        all.clipboard = &clipboard;
        all.calendar = &calendar;
        all.weather = &weather;
        all.audio = &audio;
        all.ambientSound = &ambientSound;
        all.recorder = &recorder;
        all.capture = &capture;
        all.call = &call;
        all.brightness = &brightness;
        all.aiTokens = &aiTokens;
        return all;
    }
};

} // namespace Recording
