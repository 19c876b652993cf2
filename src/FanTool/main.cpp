#include "FanToolRoot.h"
#include "VentKeeper.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <unistd.h>

// The installed tool: the fans are the kernel's hardware monitors.
int main(int argc, char **argv)
{
    // Decided before the IDs change below: a set-user-ID run must not take its tree from the caller.
    const bool privileged = FanToolRoot::runsPrivileged();
    // Installed set-user-ID root for administrators, the run makes root its real and saved user
    // too: the caller may then no longer signal it between taking a fan over and setting or giving
    // it back. A copy that is not set-user-ID root keeps the caller's rights, and a control it may
    // not open says so (exit 3).
    if (::geteuid() == 0 && ::setresuid(0, 0, 0) != 0) {
        std::fprintf(stderr, "Error: The fan tool could not make root its real user (%s), so no fan was changed\n",
                     std::strerror(errno));
        return VentKeeper::controllerUnavailable;
    }
    HwmonFanControl::Place place;
    place.root = FanToolRoot::choose(privileged, std::getenv(FanToolRoot::environmentVariable));
    place.stateFile = FanToolRoot::chooseState(privileged, std::getenv(FanToolRoot::stateVariable), std::getenv("XDG_RUNTIME_DIR"));
    VentKeeper tool(place, stdout, stderr);
    return tool.run(std::span<const char *const>(argv, static_cast<std::size_t>(argc)));
}
