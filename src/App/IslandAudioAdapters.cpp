#include "IslandAudioAdapters.h"

#include "AudioControlStore.h"
#include "IslandStoreChanges.h"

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
