#pragma once

#include "IslandClipboardSource.h"

class ClipboardShelfStore;

// The clipboard shelf for the island.
// Each adapter forwards the island's calls to its store and announces its changes as changed readings.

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
