#include "UnlockTrigger.h"

namespace UnlockTriggers {

QString valueOf(UnlockTrigger trigger)
{
    switch (trigger) {
    case UnlockTrigger::onWake: return QStringLiteral("onWake");
    case UnlockTrigger::onLock: return QStringLiteral("onLock");
    case UnlockTrigger::onSpace: return QStringLiteral("onSpace");
    }
    return {};
}

std::optional<UnlockTrigger> fromValue(const QString &raw)
{
    for (UnlockTrigger trigger : allCases())
        if (valueOf(trigger) == raw)
            return trigger;
    return std::nullopt;
}

const QList<UnlockTrigger> &allCases()
{
    static const QList<UnlockTrigger> cases{UnlockTrigger::onWake, UnlockTrigger::onLock, UnlockTrigger::onSpace};
    return cases;
}

UnlockTriggerSet all()
{
    return UnlockTriggerSet(allCases().begin(), allCases().end());
}

} // namespace UnlockTriggers
