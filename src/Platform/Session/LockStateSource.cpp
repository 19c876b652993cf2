#include "LockStateSource.h"

#include "LogindLockStateSource.h"
#include "PlatformInfo.h"
#include "X11ScreenLockerProbe.h"

#include <QDBusConnection>

LockStateSource *LockStateSource::shared()
{
    static auto *source = [] {
        // On Wayland the compositor draws the lock screen itself and keys cannot be typed into it.
        static std::unique_ptr<X11ScreenLockerProbe> probe =
            PlatformInfo::isWaylandSession() ? nullptr : X11ScreenLockerProbe::create();
        return new LogindLockStateSource(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), probe.get(),
                                         Scheduler::shared());
    }();
    return source;
}
