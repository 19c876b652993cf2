#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

enum class UnlockTrigger { onWake, onLock, onSpace };
using UnlockTriggerSet = QSet<UnlockTrigger>;

namespace UnlockTriggers {
QString rawValue(UnlockTrigger trigger);
std::optional<UnlockTrigger> fromRawValue(const QString &raw);
const QList<UnlockTrigger> &allCases();
UnlockTriggerSet all();
} // namespace UnlockTriggers
