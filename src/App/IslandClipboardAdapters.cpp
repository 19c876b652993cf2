#include "IslandClipboardAdapters.h"

#include "ClipboardShelfStore.h"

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
