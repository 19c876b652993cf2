#include "IslandRecorderAdapter.h"

#include "IslandStoreChanges.h"
#include "ScreenRecorderStore.h"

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
