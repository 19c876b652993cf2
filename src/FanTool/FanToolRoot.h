#pragma once

#include <string>

// Which tree of hardware monitors the fan tool works on.
namespace FanToolRoot {

// Names a folder that stands for "/" (tests point it at a fake tree).
inline constexpr const char *environmentVariable = "BRIMLET_HWMON_ROOT";
// Where an administrator installs the tool, owned by root and set-user-ID.
inline constexpr const char *installedPath = "/usr/local/libexec/app.fenwold.brimlet.ventkeeper";

// Raised privileges: set-user-ID or set-group-ID, or root running the installed copy. Asked
// before the tool changes its own user IDs.
bool runsPrivileged();
// A privileged run reads only the kernel's own tree, whatever the setting says; otherwise a
// non-empty setting is the root.
std::string choose(bool privileged, const char *setting);

} // namespace FanToolRoot
