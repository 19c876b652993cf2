#pragma once

#include "IslandAudioSource.h"
#include "IslandBrightnessSource.h"
#include "IslandCalendarWeatherSource.h"
#include "IslandClipboardSource.h"
#include "IslandNetworkSource.h"
#include "IslandNowPlayingSource.h"
#include "IslandRecorderSource.h"
#include "IslandSystemMonitorSource.h"
#include "IslandVolumeControl.h"

class AudioControlStore;
class CalendarWeatherStore;
class ClipboardShelfStore;
class HardwareBrightnessStore;
class MediaControlsStore;
class NetworkMonitorStore;
class ScreenRecorderStore;
class SystemMonitorStore;

// The utility areas' stores as the island reaches them: each adapter forwards the island's calls
// to its store and announces the store's changes as changed readings.

class AudioIslandSource final : public IslandAudioSource {
public:
    explicit AudioIslandSource(AudioControlStore &store, QObject *parent = nullptr);
    void refresh() override;
    double volume() const override;
    bool canSetVolume() const override;
    QString selectedOutputName() const override;
    void setVolume(double level) override;

private:
    AudioControlStore &m_store;
};

class NetworkIslandSource final : public IslandNetworkSource {
public:
    explicit NetworkIslandSource(NetworkMonitorStore &store, QObject *parent = nullptr);
    void startMonitoring() override;
    void stopMonitoring() override;
    QString localIPAddress() const override;
    QString downloadSpeedText() const override;
    QString uploadSpeedText() const override;

private:
    NetworkMonitorStore &m_store;
};

class SystemMonitorIslandSource final : public IslandSystemMonitorSource {
public:
    explicit SystemMonitorIslandSource(SystemMonitorStore &store, QObject *parent = nullptr);
    void startMonitoring() override;
    void stopMonitoring() override;
    int cpuPercent() const override;
    int memoryPercent() const override;
    std::optional<int> batteryPercent() const override;
    QString batteryHealth() const override;
    QString fanSummary() const override;
    bool showRestingIsland() const override;
    bool batteryIsCharging() const override;
    bool isChargerConnected() const override;
    bool justPluggedIn() const override;
    bool showBatteryInRestingIsland() const override;
    bool showTimeInRestingIsland() const override;
    bool isFanTurbo() const override;
    void readBattery() override;

private:
    SystemMonitorStore &m_store;
};

class ClipboardIslandSource final : public IslandClipboardSource {
public:
    explicit ClipboardIslandSource(ClipboardShelfStore &store, QObject *parent = nullptr);
    void startMonitoring() override;
    void stopMonitoring() override;
    int clipboardItemCount() const override;
    int fileCount() const override;

private:
    ClipboardShelfStore &m_store;
};

class CalendarWeatherIslandSource final : public IslandCalendarWeatherSource {
public:
    explicit CalendarWeatherIslandSource(CalendarWeatherStore &store, QObject *parent = nullptr);
    void refreshCalendar() override;
    void refreshSavedWeather(bool ifStale) override;
    std::optional<EventSummary> firstEvent() const override;
    QString weatherLocation() const override;
    QString temperature() const override;
    QString condition() const override;

private:
    CalendarWeatherStore &m_store;
};

class RecorderIslandSource final : public IslandRecorderSource {
public:
    explicit RecorderIslandSource(ScreenRecorderStore &store, QObject *parent = nullptr);
    void stopRecording() override;
    bool isRecording() const override;
    QString message() const override;

private:
    ScreenRecorderStore &m_store;
};

class BrightnessIslandSource final : public IslandBrightnessSource {
public:
    explicit BrightnessIslandSource(HardwareBrightnessStore &store, QObject *parent = nullptr);
    double displayBrightness() const override;
    double keyboardBrightness() const override;
    void setDisplayBrightness(double level) override;
    bool isDisplayAvailable() const override;

private:
    HardwareBrightnessStore &m_store;
};

// The now-playing card over the media store; the cover image is handed to QML as a data address,
// encoded once per new image.
class NowPlayingIslandSource final : public IslandNowPlayingSource {
public:
    explicit NowPlayingIslandSource(MediaControlsStore &store, QObject *parent = nullptr);
    bool isEnabled() const override;
    bool isAvailable() const override;
    bool isPlaying() const override;
    QString trackTitle() const override;
    QString artist() const override;
    QUrl artworkSource() const override { return m_artworkSource; }
    double duration() const override;
    double elapsed() const override;
    bool supportsPrevious() const override;
    bool supportsNext() const override;
    QString statusMessage() const override;
    QString commandMessage() const override;
    void setCommandMessage(const QString &message) override;
    bool requestingPermission() const override;
    bool commandInFlight() const override;
    QString sourceTitle() const override;
    std::optional<QString> skipConnectionCandidateName() const override;
    void send(const QString &command) override;
    void connectSkipCandidate() override;
    void setEnabled(bool enabled) override;

private:
    void encodeArtwork();

    MediaControlsStore &m_store;
    QUrl m_artworkSource;
};

class VolumeIslandControl final : public IslandVolumeControl {
public:
    explicit VolumeIslandControl(AudioControlStore &store, QObject *parent = nullptr);
    double volume() const override;
    bool canSetVolume() const override;
    QString message() const override;
    void setVolume(double level) override;
    void refresh() override;

private:
    AudioControlStore &m_store;
};
