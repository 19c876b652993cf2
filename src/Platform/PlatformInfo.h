#pragma once

#include <QString>

// Facts about the session the program runs in.
namespace PlatformInfo {
// True when a graphical session can be reached (an X11 or Wayland display, or an explicit Qt
// platform such as offscreen).
bool hasDisplay();
// True when the display the session names answers (an X server that accepts a connection, or a
// Wayland socket that exists), or when the Qt platform needs no display server. Qt ends the
// process when it cannot connect, so this is asked first.
bool canReachDisplay();
} // namespace PlatformInfo
