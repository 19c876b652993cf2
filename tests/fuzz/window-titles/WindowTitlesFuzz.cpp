#include "FuzzTargets.h"

#include "CallApps.h"

// A browser window's title (any application sets its own) as the call probe reads web meetings from it.
BRIMLET_FUZZ_TARGET("window-titles", fuzzWindowTitles)
{
    (void)CallApps::tabFromWindowTitle(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
