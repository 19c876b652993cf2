#include "LockStateSource.h"

#include "CompositorLockProbe.h"
#include "LogindLockStateSource.h"
#include "PlatformInfo.h"
#include "SwaylockProbe.h"
#include "X11ScreenLockerProbe.h"

#include <QDBusConnection>

namespace {

// The desktop's own lock signal: X11 windows and grabs, GNOME Shell's shield, KWin's locker, swaylock
// on sway.
// Other Wayland desktops get no probe: only logind's hint tells, and nothing is typed there.
std::unique_ptr<ScreenLockerProbe> probeForDesktop()
{
    switch (PlatformInfo::waylandDesktop()) {
    case PlatformInfo::WaylandDesktop::none:
        return X11ScreenLockerProbe::create();
    case PlatformInfo::WaylandDesktop::gnome:
        return std::make_unique<CompositorLockProbe>(QDBusConnection::sessionBus(), CompositorLockProbe::gnomeShell());
    case PlatformInfo::WaylandDesktop::sway:
        return std::make_unique<SwaylockProbe>(qgetenv("WAYLAND_DISPLAY"), Scheduler::shared());
    case PlatformInfo::WaylandDesktop::kde:
        return std::make_unique<CompositorLockProbe>(QDBusConnection::sessionBus(), CompositorLockProbe::kwin());
    case PlatformInfo::WaylandDesktop::other:
        break;
    }
    return nullptr;
}

} // namespace

LockStateSource *LockStateSource::shared()
{
    // Kept for the life of the process with its probe, past exit's destructors: a typing under way
    // at quit is not waited for.
    static auto *source = [] {
        ScreenLockerProbe *probe = probeForDesktop().release();
        return new LogindLockStateSource(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), probe,
                                         Scheduler::shared());
    }();
    return source;
}
