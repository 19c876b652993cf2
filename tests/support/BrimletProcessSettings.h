#pragma once

#include "ProcessPrivacy.h"
#include "SafeFileWriter.h"

// What brimlet applies to its process at start (ApplicationMain), for a test program that stands in
// for it before a desktop service that looks at the calling process (KWin, GNOME Shell, sway).
inline bool applyBrimletProcessSettings()
{
    SafeFileWriter::reportFileSizeLimitAsFailure();
    return ProcessPrivacy::forbidCoreDumps();
}
