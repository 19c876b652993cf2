#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

enum class UnlockTrigger { onWake, onLock, onSpace };
using UnlockTriggerSet = QSet<UnlockTrigger>;

namespace UnlockTriggers {
QString valueOf(UnlockTrigger trigger);
std::optional<UnlockTrigger> fromValue(const QString &raw);
const QList<UnlockTrigger> &allCases();
UnlockTriggerSet all();
} // namespace UnlockTriggers
