#include "ProcessPrivacy.h"

#include <sys/resource.h>

bool ProcessPrivacy::forbidCoreDumps()
{
    const struct rlimit none {0, 0};
    return ::setrlimit(RLIMIT_CORE, &none) == 0;
}
