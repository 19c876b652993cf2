#include "LockStateSource.h"

#include "LogindLockStateSource.h"

#include <QDBusConnection>

LockStateSource *LockStateSource::shared()
{
    static auto *source = new LogindLockStateSource(QDBusConnection::systemBus(), QDBusConnection::sessionBus());
    return source;
}
