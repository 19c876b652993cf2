#pragma once

#include <QString>
#include <QStringView>

// Facts about the session the program runs in.
namespace PlatformInfo {
// True when a graphical session can be reached (an X11 or Wayland display, or an explicit Qt
// platform such as offscreen).
bool hasDisplay();
// True when the display the session names answers (an X server that accepts a connection, or a
// Wayland socket that exists), or when the Qt platform needs no display server. Qt ends the
// process when it cannot connect, so this is asked first.
bool canReachDisplay();
// True in a Wayland session: XDG_SESSION_TYPE is "wayland" or WAYLAND_DISPLAY is set (even empty:
// clients then fall back to the default socket).
bool isWaylandSession();
// The Wayland desktop this session runs, from XDG_CURRENT_DESKTOP (and SWAYSOCK for sway); none
// outside a Wayland session.
enum class WaylandDesktop { none, gnome, kde, sway, other };
WaylandDesktop waylandDesktop();
// Whether the session's desktop is GNOME (XDG_CURRENT_DESKTOP names it), on X11 or Wayland.
bool isGnomeDesktop();
// The Qt platform the program starts on. In a Wayland session with Xwayland (DISPLAY set) it is
// xcb: a Wayland window is placed by the compositor (centred and focused on sway, top-left on
// GNOME), an X window keeps the notch's place at the top centre and never takes the focus. An
// explicit QT_QPA_PLATFORM is kept, except "wayland" without Qt's Wayland plugin, which would end
// the process inside Qt. platform: what to set (empty: leave as it is); notice: a line for the
// terminal; fatal: no platform can start.
struct QtPlatformChoice {
    QByteArray platform;
    QString notice;
    bool fatal = false;
};
// hasWaylandPlugin: whether Qt's Wayland platform plugin is installed.
QtPlatformChoice qtPlatformForSession(bool hasWaylandPlugin);
// Whether Qt's Wayland platform plugin is installed.
bool hasQtWaylandPlugin();

// Whether two X display names ("[host]:display[.screen]") name the same display of this machine.
// A name with a host other than "unix" (a forwarded or remote display) or a malformed name
// matches nothing.
bool isSameLocalX11Display(QStringView first, QStringView second);
} // namespace PlatformInfo
