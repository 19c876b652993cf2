#pragma once

#include "InstanceChannel.h"

#include <optional>

class QCoreApplication;

// brimlet's command line: --help and --version, answered as Qt programs answer them.
namespace CommandLine {

// Answers --help and --version before anything else starts (no display, no hand-over to a
// running Brimlet); the exit status when answered, otherwise nothing. Other options wait for check().
std::optional<int> answerWithoutStarting(int argc, char **argv);

// True when every argument is one of brimlet's own options, so the start needs nothing the
// application object takes for itself (Qt's options such as -platform) to go on.
bool hasOnlyOwnOptions(int argc, char **argv);

// After the application object took its own options: false, with Qt's error text on standard
// error, for an unknown option or an argument.
bool accepts(const QCoreApplication &app);

// What the start asks of the running Brimlet, or of this one once it has started: --island shows
// the island, --settings the settings window (the desktop entry's actions); none brings it forward.
InstanceChannel::Request request(const QCoreApplication &app);
// The same before the application object exists (for brimlet's own options only).
InstanceChannel::Request request(int argc, char **argv);

} // namespace CommandLine
