#include "ProcessPrivacy.h"

#include <sys/prctl.h>
#include <sys/resource.h>

bool ProcessPrivacy::forbidCoreDumps()
{
    const bool nonDumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    const struct rlimit none {0, 0};
    const bool noCoreSize = ::setrlimit(RLIMIT_CORE, &none) == 0;
    return nonDumpable && noCoreSize;
}
