#include "ScreenLocker.h"

#include <QFile>

#include <array>

using namespace std::chrono_literals;

namespace {

// The kernel keeps 15 bytes of a process name.
constexpr qsizetype commLength = 15;

struct KnownLocker {
    const char *process;
    const char *name;
    bool wake;
    Duration delay;
    bool compositor = false;
    const char *refusal = nullptr;
    bool leavesScreenVisible = false;
};

const std::array knownLockers{
    KnownLocker{"i3lock", "i3lock", false, 0ms},
    // xsecurelock starts its password prompt (auth_x11) on the first key and drops that key.
    KnownLocker{"xsecurelock", "xsecurelock", true, 800ms},
    KnownLocker{"auth_x11", "xsecurelock", true, 800ms},
    KnownLocker{"saver_multiplex", "xsecurelock", true, 800ms},
    KnownLocker{"saver_blank", "xsecurelock", true, 800ms},
    // The unlock dialog maps on the first key, about a second later.
    KnownLocker{"xscreensaver", "xscreensaver", true, 1200ms},
    KnownLocker{"xscreensaver-gfx", "xscreensaver", true, 1200ms},
    KnownLocker{"xscreensaver-auth", "xscreensaver", true, 1200ms},
    // Typed blind: no dialog to wake.
    KnownLocker{"slock", "slock", false, 0ms},
    KnownLocker{"xtrlock", "xtrlock", false, 0ms, false, nullptr, true},
    KnownLocker{"kscreenlocker_greet", "the KDE screen locker", true, 800ms},
    KnownLocker{"cinnamon-screensaver", "the Cinnamon screen saver", true, 800ms},
    KnownLocker{"mate-screensaver", "the MATE screen saver", true, 800ms},
    KnownLocker{"xfce4-screensaver", "the Xfce screen saver", true, 800ms},
    KnownLocker{"gnome-screensaver", "the GNOME screen saver", true, 800ms},
    KnownLocker{"gnome-shell", "GNOME Shell", true, 800ms, true},
    // KDE's locker on Wayland, drawn by KWin itself.
    KnownLocker{"kwin_wayland", "the KDE screen locker", true, 800ms, true},
    // sway 1.7's locker: keys come through the compositor, which hands them all to swaylock.
    KnownLocker{"swaylock", "swaylock", false, 0ms},
    // light-locker hands the lock to the display manager's greeter on another virtual terminal.
    KnownLocker{"light-locker", "light-locker", false, 0ms, false,
                "light-locker shows the display manager's login screen on another display, where Brimlet "
                "cannot type."},
};

// Owners of org.freedesktop.ScreenSaver that desktops start.
const std::array desktopScreenSavers{
    "gnome-shell", "gsd-screensaver-proxy", "ksmserver", "kscreenlocker_greet", "kwin_wayland", "cinnamon-screensaver",
    "mate-screensaver", "xfce4-screensaver", "light-locker", "xscreensaver-systemd", "gnome-screensaver",
};

bool sameProcessName(QStringView processName, const char *known)
{
    return !processName.isEmpty() && processName == QLatin1StringView(known).left(commLength);
}

} // namespace

std::optional<ScreenLocker> ScreenLockers::byProcessName(QStringView processName)
{
    for (const KnownLocker &known : knownLockers) {
        if (!sameProcessName(processName, known.process))
            continue;
        return ScreenLocker{QString::fromLatin1(known.name),
                            known.refusal ? QString::fromUtf8(known.refusal) : QString(), known.wake, known.delay,
                            known.compositor, known.leavesScreenVisible};
    }
    return std::nullopt;
}

bool ScreenLockers::isDesktopScreenSaver(QStringView processName)
{
    for (const char *known : desktopScreenSavers)
        if (sameProcessName(processName, known))
            return true;
    return false;
}

QString ScreenLockers::processName(qint64 pid)
{
    if (pid <= 0)
        return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.read(64)).trimmed();
}
