#include "UnavailableSMCService.h"
#include "VentKeeper.h"

#include <cstdio>
#include <span>
#include <unistd.h>

// The installed tool: this platform has no controller, so every command that gets past the
// argument check reports it unavailable.
int main(int argc, char **argv)
{
    // Installed set-user-ID root for administrators; a copy that is not simply keeps the caller's rights.
    if (setuid(0) != 0) {
    }
    if (seteuid(0) != 0) {
    }
    VentKeeper tool(UnavailableSMCService::shared(), stdout, stderr);
    return tool.run(std::span<const char *const>(argv, static_cast<std::size_t>(argc)));
}
