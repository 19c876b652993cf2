#include "IslandStoreAdapters.h"

#include "AudioControlStore.h"
#include "CalendarWeatherStore.h"
#include "ClipboardShelfStore.h"
#include "HardwareBrightnessStore.h"
#include "NetworkMonitorStore.h"
#include "ScreenRecorderStore.h"
#include "SystemMonitorStore.h"

#include <QMetaMethod>

namespace {

// Every notifying property of the store announces changed readings.
template <typename Source>
void forwardChanges(QObject &store, Source *source)
{
    const QMetaObject *meta = store.metaObject();
    const QMetaMethod readingsChanged = QMetaMethod::fromSignal(&Source::readingsChanged);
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
