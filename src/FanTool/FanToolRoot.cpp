#include "FanToolRoot.h"

#include <climits>
#include <cstring>

#include <unistd.h>

namespace FanToolRoot {

bool runsPrivileged()
{
    if (::getuid() != ::geteuid() || ::getgid() != ::getegid())
        return true;
    if (::geteuid() != 0)
        return false;
    char path[PATH_MAX + 1] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, PATH_MAX);
    // A root run whose own path cannot be told is treated as the installed one.
    if (length <= 0)
        return true;
    return std::strcmp(path, installedPath) == 0;
}

std::string choose(bool privileged, const char *setting)
{
    if (privileged || !setting || !*setting)
        return "/";
    return setting;
}

} // namespace FanToolRoot
