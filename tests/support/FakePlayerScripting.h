#pragma once

#include "PlayerScripting.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>

// Players that run and are allowed are sets the test fills; scripts are answered by a handler and
// recorded with the time-out block they arrive in.
class FakePlayerScripting : public PlayerScripting {
public:
    struct ConsentAsk {
        QString bundleIdentifier;
        bool prompt;
    };

    bool isApplicationRunning(const QString &bundleIdentifier) override { return running.contains(bundleIdentifier); }
    bool mayAutomate(const QString &bundleIdentifier, bool prompt) override
    {
        asks.append({bundleIdentifier, prompt});
        if (prompt && grantsOnPrompt.contains(bundleIdentifier))
            allowed.insert(bundleIdentifier);
        return allowed.contains(bundleIdentifier);
    }
    std::optional<QVariant> run(const QString &source) override
    {
        scripts << source;
        return answer ? answer(source) : std::nullopt;
    }
    int promptCount() const
    {
        return int(std::count_if(asks.begin(), asks.end(), [](const ConsentAsk &ask) { return ask.prompt; }));
    }

    QSet<QString> running;
    QSet<QString> allowed;
    QSet<QString> grantsOnPrompt;
    std::function<std::optional<QVariant>(const QString &)> answer;
    QStringList scripts;
    QList<ConsentAsk> asks;
};
