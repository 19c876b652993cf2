#pragma once

#include "IslandAITokenSource.h"

#include <QPointer>

class AITokenStore;

// The island's view of the AI token store: the section tile's summary line.
class AITokenIslandSource final : public IslandAITokenSource {
    Q_OBJECT
public:
    explicit AITokenIslandSource(AITokenStore &store, QObject *parent = nullptr);
    QString summaryText() const override;

private:
    QPointer<AITokenStore> m_store;
};
