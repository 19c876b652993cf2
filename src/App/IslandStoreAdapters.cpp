#include "IslandStoreAdapters.h"

#include "AppleSMCFanControl.h"
#include "AudioControlStore.h"
#include "CalendarWeatherStore.h"
#include "ClipboardShelfStore.h"
#include "HardwareBrightnessStore.h"
#include "MediaControlsStore.h"
#include "NetworkMonitorStore.h"
#include "ScreenRecorderStore.h"
#include "SystemMonitorStore.h"

#include <QBuffer>
#include <QMetaMethod>

namespace {

// Every notifying property of the store announces changed readings.
template <typename Source, typename Signal = decltype(&Source::readingsChanged)>
void forwardChanges(QObject &store, Source *source, Signal signal = &Source::readingsChanged)
{
    const QMetaObject *meta = store.metaObject();
    const QMetaMethod readingsChanged = QMetaMethod::fromSignal(signal);
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal())
            QObject::connect(&store, property.notifySignal(), source, readingsChanged);
    }
}

} // namespace

AudioIslandSource::AudioIslandSource(AudioControlStore &store, QObject *parent)
    : IslandAudioSource(parent)
    , m_store(store)
{
    forwardChanges(store, static_cast<IslandAudioSource *>(this));
}

void AudioIslandSource::refresh()
{
    m_store.refresh();
}

double AudioIslandSource::volume() const
{
    return m_store.volume();
}

bool AudioIslandSource::canSetVolume() const
{
    return m_store.canSetVolume();
}

QString AudioIslandSource::selectedOutputName() const
{
    const std::optional<quint32> selected = m_store.selectedOutput();
    for (const AudioControlStore::Output &output : m_store.outputs())
        if (selected && output.id == *selected)
            return output.name;
    return AudioControlStore::unknownOutputName();
}

void AudioIslandSource::setVolume(double level)
{
    m_store.setVolume(level);
}

NetworkIslandSource::NetworkIslandSource(NetworkMonitorStore &store, QObject *parent)
    : IslandNetworkSource(parent)
    , m_store(store)
{
    forwardChanges(store, static_cast<IslandNetworkSource *>(this));
}

void NetworkIslandSource::startMonitoring()
{
    m_store.startMonitoring();
}

void NetworkIslandSource::stopMonitoring()
{
    m_store.stopMonitoring();
}

QString NetworkIslandSource::localIPAddress() const
{
    return m_store.localIPAddress();
}

QString NetworkIslandSource::downloadSpeedText() const
{
    return m_store.downloadSpeedText();
}

QString NetworkIslandSource::uploadSpeedText() const
{
    return m_store.uploadSpeedText();
}

SystemMonitorIslandSource::SystemMonitorIslandSource(SystemMonitorStore &store, QObject *parent)
    : IslandSystemMonitorSource(parent)
    , m_store(store)
{
    forwardChanges(store, static_cast<IslandSystemMonitorSource *>(this));
    if (AppleSMCFanControl *fans = AppleSMCFanControl::shared())
        connect(fans, &AppleSMCFanControl::activeModeChanged, this, &IslandSystemMonitorSource::readingsChanged);
}

void SystemMonitorIslandSource::startMonitoring()
{
    m_store.startMonitoring();
}

void SystemMonitorIslandSource::stopMonitoring()
{
    m_store.stopMonitoring();
}

int SystemMonitorIslandSource::cpuPercent() const
{
    return m_store.cpuPercent();
}

int SystemMonitorIslandSource::memoryPercent() const
{
    return m_store.memoryPercent();
}

std::optional<int> SystemMonitorIslandSource::batteryPercent() const
{
    return m_store.batteryPercent();
}

QString SystemMonitorIslandSource::batteryHealth() const
{
    return m_store.batteryHealth();
}

QString SystemMonitorIslandSource::fanSummary() const
{
    return m_store.fanSummary();
}

bool SystemMonitorIslandSource::showRestingIsland() const
{
    return m_store.showRestingIsland();
}

bool SystemMonitorIslandSource::batteryIsCharging() const { return m_store.batteryIsCharging(); }
bool SystemMonitorIslandSource::isChargerConnected() const { return m_store.isChargerConnected(); }
bool SystemMonitorIslandSource::justPluggedIn() const { return m_store.justPluggedIn(); }
bool SystemMonitorIslandSource::showBatteryInRestingIsland() const { return m_store.showBatteryInRestingIsland(); }
bool SystemMonitorIslandSource::showTimeInRestingIsland() const { return m_store.showTimeInRestingIsland(); }

bool SystemMonitorIslandSource::isFanTurbo() const
{
    const AppleSMCFanControl *fans = AppleSMCFanControl::shared();
    return fans && fans->activeMode() == FanControlMode::turbo;
}

void SystemMonitorIslandSource::readBattery()
{
    m_store.startPowerSourceMonitoring();
    m_store.readBattery();
}

ClipboardIslandSource::ClipboardIslandSource(ClipboardShelfStore &store, QObject *parent)
    : IslandClipboardSource(parent)
    , m_store(store)
{
    connect(&store, &ClipboardShelfStore::clipboardItemsChanged, this, &IslandClipboardSource::readingsChanged);
    connect(&store, &ClipboardShelfStore::filesChanged, this, &IslandClipboardSource::readingsChanged);
}

void ClipboardIslandSource::startMonitoring()
{
    m_store.startMonitoring();
}

void ClipboardIslandSource::stopMonitoring()
{
    m_store.stopMonitoring();
}

int ClipboardIslandSource::clipboardItemCount() const
{
    return int(m_store.clipboardItems().size());
}

int ClipboardIslandSource::fileCount() const
{
    return int(m_store.files().size());
}

CalendarWeatherIslandSource::CalendarWeatherIslandSource(CalendarWeatherStore &store, QObject *parent)
    : IslandCalendarWeatherSource(parent)
    , m_store(store)
{
    forwardChanges(store, static_cast<IslandCalendarWeatherSource *>(this));
}

void CalendarWeatherIslandSource::refreshCalendar()
{
    m_store.refreshCalendar();
}

void CalendarWeatherIslandSource::refreshSavedWeather(bool ifStale)
{
    m_store.refreshSavedWeather(ifStale);
}

std::optional<IslandCalendarWeatherSource::EventSummary> CalendarWeatherIslandSource::firstEvent() const
{
    if (m_store.events().isEmpty())
        return std::nullopt;
    const CalendarEventSummary &event = m_store.events().first();
    return EventSummary{event.title, event.start};
}

QString CalendarWeatherIslandSource::weatherLocation() const
{
    return m_store.weatherLocation();
}

QString CalendarWeatherIslandSource::temperature() const
{
    return m_store.temperature();
}

QString CalendarWeatherIslandSource::condition() const
{
    return m_store.condition();
}

RecorderIslandSource::RecorderIslandSource(ScreenRecorderStore &store, QObject *parent)
    : IslandRecorderSource(parent)
    , m_store(store)
{
    forwardChanges(store, static_cast<IslandRecorderSource *>(this));
}

void RecorderIslandSource::stopRecording()
{
    m_store.stopRecording();
}

bool RecorderIslandSource::isRecording() const
{
    return m_store.isRecording();
}

QString RecorderIslandSource::message() const
{
    return m_store.message();
}

BrightnessIslandSource::BrightnessIslandSource(HardwareBrightnessStore &store, QObject *parent)
    : IslandBrightnessSource(parent)
    , m_store(store)
{
    forwardChanges(store, static_cast<IslandBrightnessSource *>(this));
}

double BrightnessIslandSource::displayBrightness() const
{
    return m_store.displayBrightness();
}

double BrightnessIslandSource::keyboardBrightness() const
{
    return m_store.keyboardBrightness();
}

void BrightnessIslandSource::setDisplayBrightness(double level)
{
    m_store.setDisplayBrightness(level);
}

bool BrightnessIslandSource::isDisplayAvailable() const
{
    return m_store.displayBacklightAvailable();
}

NowPlayingIslandSource::NowPlayingIslandSource(MediaControlsStore &store, QObject *parent)
    : IslandNowPlayingSource(parent)
    , m_store(store)
{
    connect(&store, &MediaControlsStore::artworkChanged, this, &NowPlayingIslandSource::encodeArtwork);
    forwardChanges(store, static_cast<IslandNowPlayingSource *>(this), &IslandNowPlayingSource::changed);
    encodeArtwork();
}

void NowPlayingIslandSource::encodeArtwork()
{
    // Before the forwarded change, so that readers see the new address.
    m_artworkSource.clear();
    const QImage image = m_store.artwork();
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.save(&buffer, "PNG"))
        m_artworkSource = QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
}

bool NowPlayingIslandSource::isEnabled() const { return m_store.isEnabled(); }
bool NowPlayingIslandSource::isAvailable() const { return m_store.isAvailable(); }
bool NowPlayingIslandSource::isPlaying() const { return m_store.isPlaying(); }
QString NowPlayingIslandSource::trackTitle() const { return m_store.trackTitle(); }
QString NowPlayingIslandSource::artist() const { return m_store.artist(); }
double NowPlayingIslandSource::duration() const { return m_store.duration(); }
double NowPlayingIslandSource::elapsed() const { return m_store.elapsed(); }
bool NowPlayingIslandSource::supportsPrevious() const { return m_store.supportsPrevious(); }
bool NowPlayingIslandSource::supportsNext() const { return m_store.supportsNext(); }
QString NowPlayingIslandSource::statusMessage() const { return m_store.statusMessage(); }
QString NowPlayingIslandSource::commandMessage() const { return m_store.commandMessage(); }
void NowPlayingIslandSource::setCommandMessage(const QString &message) { m_store.setCommandMessage(message); }
bool NowPlayingIslandSource::requestingPermission() const { return m_store.requestingPermission(); }
bool NowPlayingIslandSource::commandInFlight() const { return m_store.commandInFlight(); }
QString NowPlayingIslandSource::sourceTitle() const { return m_store.sourceTitle(); }
void NowPlayingIslandSource::send(const QString &command) { m_store.send(command); }
void NowPlayingIslandSource::setEnabled(bool enabled) { m_store.setEnabled(enabled); }

std::optional<QString> NowPlayingIslandSource::skipConnectionCandidateName() const
{
    const QString name = m_store.skipConnectionCandidateName();
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

void NowPlayingIslandSource::connectSkipCandidate()
{
    const QString candidate = m_store.skipConnectionCandidateText();
    if (!candidate.isEmpty())
        m_store.connect(candidate);
}

VolumeIslandControl::VolumeIslandControl(AudioControlStore &store, QObject *parent)
    : IslandVolumeControl(parent)
    , m_store(store)
{
    forwardChanges(store, static_cast<IslandVolumeControl *>(this), &IslandVolumeControl::changed);
}

double VolumeIslandControl::volume() const { return m_store.volume(); }
bool VolumeIslandControl::canSetVolume() const { return m_store.canSetVolume(); }
QString VolumeIslandControl::message() const { return m_store.message(); }
void VolumeIslandControl::setVolume(double level) { m_store.setVolume(level); }
void VolumeIslandControl::refresh() { m_store.refresh(); }
