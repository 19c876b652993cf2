#pragma once

#include "NowPlayingSource.h"

#include <QList>
#include <QStringList>

// Answers queries with the output the test sets (one JSON object, or none) and commands with the
// word it sets; records what it was asked.
class FakeNowPlayingSource : public NowPlayingSource {
public:
    std::optional<QByteArray> query(const QString &knownKey) override
    {
        knownKeys << knownKey;
        return output;
    }
    std::optional<QString> command(const QString &expectedIdentity, int commandNumber) override
    {
        commands << qMakePair(expectedIdentity, commandNumber);
        return commandAnswer;
    }
    void startWatching() override { ++starts; }
    void stopWatching() override { ++stops; }
    void announce() { Q_EMIT activity(); }

    std::optional<QByteArray> output;
    std::optional<QString> commandAnswer = QStringLiteral("sent\n");
    QStringList knownKeys;
    QList<QPair<QString, int>> commands;
    int starts = 0;
    int stops = 0;
};
