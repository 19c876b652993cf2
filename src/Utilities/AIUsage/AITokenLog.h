#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// One estimate of the tokens a piece of AI work used and what it cost.
struct AITokenLog {
    QUuid id;
    QDateTime date;  // when it was recorded
    QString modelId;
    qint64 promptTokens = 0;
    qint64 completionTokens = 0;
    double cost = 0;  // US dollars, fixed when recorded
    QString note;
    std::optional<QString> appId;  // absent for manual entries

    qint64 totalTokens() const { return promptTokens + completionTokens; }
    bool operator==(const AITokenLog &) const = default;
};
