#pragma once

#include "InstanceChannel.h"

#include <optional>

class QCoreApplication;

// brimlet's command line: --help and --version, answered as Qt programs answer them.
namespace CommandLine {

// Answers --help and --version before anything else starts (no display, no hand-over to a
// running Brimlet); the exit status when answered, otherwise nothing. Other options wait for check().
std::optional<int> answerWithoutStarting(int argc, char **argv);

// After the application object took its own options: false, with Qt's error text on standard
// error, for an unknown option or an argument.
bool accepts(const QCoreApplication &app);

// What the start asks of the running Brimlet, or of this one once it has started: --island shows
// the island, --settings the settings window (the desktop entry's actions); none brings it forward.
InstanceChannel::Request request(const QCoreApplication &app);

} // namespace CommandLine
