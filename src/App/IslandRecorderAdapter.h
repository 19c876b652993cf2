#pragma once

#include "IslandRecorderSource.h"

class ScreenRecorderStore;

// The screen recorder for the island: forwards the island's calls to the recorder's store and
// announces the store's changes as changed readings.

class RecorderIslandSource final : public IslandRecorderSource {
public:
    explicit RecorderIslandSource(ScreenRecorderStore &store, QObject *parent = nullptr);
    void stopRecording() override;
    bool isRecording() const override;
    QString message() const override;

private:
    ScreenRecorderStore &m_store;
};
