#pragma once

#include <QString>

// Facts about the session the program runs in.
namespace PlatformInfo {
// True when a graphical session can be reached (an X11 or Wayland display, or an explicit Qt
// platform such as offscreen).
bool hasDisplay();
} // namespace PlatformInfo
