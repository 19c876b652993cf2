#pragma once

#include "IslandAudioSource.h"
#include "IslandVolumeControl.h"

class AudioControlStore;

// The audio area for the island: the output and volume controls over the audio store.
// Each adapter forwards the island's calls to its store and announces its changes as changed readings.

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
