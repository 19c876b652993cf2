#pragma once

#include "SleepInhibitor.h"

#include <QList>
#include <QSet>

// Records every hold and release; a test can fail a hold as the system would.
class FakeSleepInhibitor final : public SleepInhibitor {
    Q_OBJECT
public:
    using SleepInhibitor::SleepInhibitor;

    quint64 inhibit(const QString &reason) override
    {
        const quint64 token = ++lastToken;
        reasons.append(reason);
        held.insert(token);
        return token;
    }
    void release(quint64 token) override
    {
        releases.append(token);
        held.remove(token);
    }
    void fail(quint64 token, const QString &message = QStringLiteral("refused"))
    {
        held.remove(token);
        Q_EMIT inhibitFailed(token, message);
    }

    quint64 lastToken = 0;
    QStringList reasons;
    QList<quint64> releases;
    QSet<quint64> held;
};
