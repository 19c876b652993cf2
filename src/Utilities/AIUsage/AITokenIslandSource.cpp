#include "AITokenIslandSource.h"

#include "AITokenStore.h"

AITokenIslandSource::AITokenIslandSource(AITokenStore &store, QObject *parent)
    : IslandAITokenSource(parent)
    , m_store(&store)
{
    connect(&store, &AITokenStore::logsChanged, this, &IslandAITokenSource::readingsChanged);
}

QString AITokenIslandSource::summaryText() const
{
    return m_store ? m_store->summaryText() : QString();
}
