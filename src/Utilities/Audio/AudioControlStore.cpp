#include "AudioControlStore.h"

#include "AudioHardware.h"
#include "AudioOutputBackend.h"

#include <QQmlEngine>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {
AudioControlStore *sharedAudioControlStore = nullptr;
}

AudioControlStore::AudioControlStore(AudioHardware &hardware, Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_hardware(hardware)
    , m_scheduler(scheduler)
{
    // The default output and the device list are followed for the store's whole life; a device's
    // own changes only while it is the default output.
    connect(&m_hardware, &AudioHardware::systemChanged, this, &AudioControlStore::scheduleRefresh);
    connect(&m_hardware, &AudioHardware::deviceChanged, this, [this](quint32 device) {
        if (m_observedDevice == device)
            scheduleRefresh();
    });
    refresh();
}

AudioControlStore *AudioControlStore::shared()
{
    return sharedAudioControlStore;
}

void AudioControlStore::setShared(AudioControlStore *store)
{
    sharedAudioControlStore = store;
}

AudioControlStore *AudioControlStore::create(QQmlEngine *, QJSEngine *)
{
    AudioControlStore *store = shared();
    if (store)
        QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}

QString AudioControlStore::initialMessage()
{
    return QStringLiteral("System output volume");
}

QString AudioControlStore::noOutputMessage()
{
    return QStringLiteral("No audio output is connected.");
}

QString AudioControlStore::unknownOutputName()
{
    return QStringLiteral("No output device");
}

QString AudioControlStore::ownVolumeSuffix()
{
    return QStringLiteral(" controls its own volume. Use the device's volume buttons.");
}

QString AudioControlStore::volumeRejectedMessage()
{
    return QStringLiteral("The output did not accept the volume change. Reconnect or use its volume buttons.");
}

QString AudioControlStore::selectionFailedMessage()
{
    return QStringLiteral("This audio output could not be selected.");
}

std::optional<quint32> AudioControlStore::readDefaultOutput() const
{
    const std::optional<quint32> device = m_hardware.defaultOutputDevice();
    if (!device || *device == 0)
        return std::nullopt;
    return device;
}

void AudioControlStore::refreshOutputs()
{
    setSelectedOutput(readDefaultOutput());
    const std::optional<QList<quint32>> devices = m_hardware.devices();
    if (!devices || devices->isEmpty()) {
        setOutputs({});
        return;
    }
    QList<Output> outputs;
    for (quint32 device : *devices) {
        if (!m_hardware.isOutput(device))
            continue;
        const std::optional<QString> name = m_hardware.name(device);
        if (!name)
            continue;
        outputs.append({device, *name});
    }
    setOutputs(outputs);
}

void AudioControlStore::bindDeviceListeners()
{
    if (m_observedDevice == m_selectedOutput)
        return;
    m_observedDevice = m_selectedOutput;
}

QString AudioControlStore::outputName(quint32 device) const
{
    const auto found = std::find_if(m_outputs.begin(), m_outputs.end(), [device](const Output &output) {
        return output.id == device;
    });
    return found == m_outputs.end() ? unknownOutputName() : found->name;
}

std::optional<double> AudioControlStore::loudestLevel(quint32 device, const QList<AudioVolumeControl> &controls) const
{
    // Unreadable or non-finite levels are skipped.
    std::optional<double> loudest;
    for (const AudioVolumeControl &control : controls) {
        const std::optional<float> raw = m_hardware.volume(device, control.element);
        if (!raw || !std::isfinite(*raw))
            continue;
        const double level = std::clamp(double(*raw), 0.0, 1.0);
        loudest = loudest ? std::max(*loudest, level) : level;
    }
    return loudest;
}

void AudioControlStore::refresh()
{
    refreshOutputs();
    bindDeviceListeners();
    if (!m_selectedOutput) {
        setCanSetVolume(false);
        setVolumeValue(0);
        setMessage(noOutputMessage());
        return;
    }
    const quint32 device = *m_selectedOutput;
    QList<AudioVolumeControl> controls = AudioOutputBackend::controls(m_hardware, device, true);
    setCanSetVolume(!controls.isEmpty());
    if (controls.isEmpty())
        controls = AudioOutputBackend::controls(m_hardware, device, false);
    setVolumeValue(loudestLevel(device, controls).value_or(0));
    const QString name = outputName(device);
    setMessage(m_canSetVolume ? name : name + ownVolumeSuffix());
}

void AudioControlStore::setVolume(double level)
{
    if (!std::isfinite(level))
        return;
    if (readDefaultOutput() != m_selectedOutput)
        refresh();
    if (!m_selectedOutput || !m_canSetVolume)
        return;
    const quint32 device = *m_selectedOutput;
    const bool succeeded = AudioOutputBackend::setVolume(m_hardware, device, std::clamp(level, 0.0, 1.0));
    if (const auto loudest = loudestLevel(device, AudioOutputBackend::controls(m_hardware, device, true)))
        setVolumeValue(*loudest);
    setMessage(succeeded ? outputName(device) : volumeRejectedMessage());
    scheduleRefresh();
}

void AudioControlStore::selectOutput(qint64 id)
{
    const auto found = std::find_if(m_outputs.begin(), m_outputs.end(), [id](const Output &output) {
        return qint64(output.id) == id;
    });
    if (found == m_outputs.end())
        return;
    if (!m_hardware.setDefaultOutputDevice(found->id)) {
        setMessage(selectionFailedMessage());
        return;
    }
    refresh();
}

void AudioControlStore::scheduleRefresh()
{
    // A newer request replaces the pending one: a burst of changes gives one refresh after it.
    m_refreshTask = m_scheduler.after(refreshDebounce, [this] { refresh(); });
}

void AudioControlStore::setOutputs(const QList<Output> &outputs)
{
    if (m_outputs == outputs)
        return;
    m_outputs = outputs;
    QList<QVariantMap> rows;
    for (const Output &output : m_outputs)
        rows.append({{QStringLiteral("id"), qint64(output.id)}, {QStringLiteral("name"), output.name}});
    m_outputRows.setRows(std::move(rows));
    Q_EMIT outputsChanged();
}

void AudioControlStore::setSelectedOutput(std::optional<quint32> output)
{
    if (m_selectedOutput == output)
        return;
    m_selectedOutput = output;
    Q_EMIT selectedOutputChanged();
}

void AudioControlStore::setVolumeValue(double volume)
{
    if (m_volume == volume)
        return;
    m_volume = volume;
    Q_EMIT volumeChanged();
}

void AudioControlStore::setCanSetVolume(bool canSet)
{
    if (m_canSetVolume == canSet)
        return;
    m_canSetVolume = canSet;
    Q_EMIT canSetVolumeChanged();
}

void AudioControlStore::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}
