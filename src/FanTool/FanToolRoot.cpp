#include "FanToolRoot.h"

#include <unistd.h>

namespace FanToolRoot {

bool runsPrivileged()
{
    return ::geteuid() == 0 || ::getuid() != ::geteuid() || ::getgid() != ::getegid();
}

std::string choose(bool privileged, const char *setting)
{
    if (privileged || !setting || !*setting)
        return "/";
    return setting;
}

std::string chooseState(bool privileged, const char *setting, const char *runtimeFolder)
{
    if (privileged)
        return stateFile;
    if (setting && *setting)
        return setting;
    if (runtimeFolder && *runtimeFolder == '/')
        return std::string(runtimeFolder) + "/app.fenwold.brimlet.ventkeeper.state";
    return stateFile;
}

} // namespace FanToolRoot
