#pragma once

#include <string>

// Which tree of hardware monitors the fan tool works on, and where it keeps what it changed.
namespace FanToolRoot {

// Names a folder that stands for "/" (tests point it at a fake tree).
inline constexpr const char *environmentVariable = "BRIMLET_HWMON_ROOT";
// Names the file that keeps the fans' controls as they were before the tool changed them.
inline constexpr const char *stateVariable = "BRIMLET_FAN_STATE";
// Root's record: /run is root's and emptied at every boot, when the fans are the firmware's again.
inline constexpr const char *stateFile = "/run/app.fenwold.brimlet.ventkeeper.state";
// Where an administrator installs the tool, owned by root and set-user-ID.
inline constexpr const char *installedPath = "/usr/local/libexec/app.fenwold.brimlet.ventkeeper";

// Raised privileges: set-user-ID or set-group-ID, or the effective user is root, whichever copy
// runs. Asked before the tool changes its own user IDs.
bool runsPrivileged();
// A privileged run reads only the kernel's own tree, whatever the setting says; otherwise a
// non-empty setting is the root.
std::string choose(bool privileged, const char *setting);
// A privileged run keeps root's record under /run, whatever the setting says; otherwise a
// non-empty setting, else the user's runtime folder, else root's path (which then refuses).
std::string chooseState(bool privileged, const char *setting, const char *runtimeFolder);

} // namespace FanToolRoot
