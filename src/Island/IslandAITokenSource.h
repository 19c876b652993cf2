#pragma once

#include <QObject>
#include <QString>

// What the island uses of the AI usage store.
class IslandAITokenSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString summaryText() const = 0;

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
