#pragma once

#include <QString>

enum class LockEventKind { screenLocked, screenUnlocked, willSleep, wake };

namespace LockEventKinds {
inline QString valueOf(LockEventKind kind)
{
    switch (kind) {
    case LockEventKind::screenLocked: return QStringLiteral("screenLocked");
    case LockEventKind::screenUnlocked: return QStringLiteral("screenUnlocked");
    case LockEventKind::willSleep: return QStringLiteral("willSleep");
    case LockEventKind::wake: return QStringLiteral("wake");
    }
    return {};
}
} // namespace LockEventKinds
