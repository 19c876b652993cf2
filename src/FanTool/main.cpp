#include "FanToolRoot.h"
#include "VentKeeper.h"

#include <cstdio>
#include <cstdlib>
#include <span>
#include <unistd.h>

// The installed tool: the fans are the kernel's hardware monitors.
int main(int argc, char **argv)
{
    // Decided before the IDs change below: a set-user-ID run must not take its tree from the caller.
    const bool privileged = FanToolRoot::runsPrivileged();
    // Installed set-user-ID root for administrators; a copy that is not simply keeps the caller's rights.
    if (setuid(0) != 0) {
    }
    if (seteuid(0) != 0) {
    }
    HwmonFanControl::Place place;
    place.root = FanToolRoot::choose(privileged, std::getenv(FanToolRoot::environmentVariable));
    place.stateFile = FanToolRoot::chooseState(privileged, std::getenv(FanToolRoot::stateVariable), std::getenv("XDG_RUNTIME_DIR"));
    VentKeeper tool(place, stdout, stderr);
    return tool.run(std::span<const char *const>(argv, static_cast<std::size_t>(argc)));
}
