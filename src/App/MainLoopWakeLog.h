#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QCoreApplication;

// With BRIMLET_WAKE_LOG=FILE, writes one line per wake-up of the main thread's event loop into
// FILE, for the at-rest measurement (benchmarks/idle-at-rest.sh): when it woke (milliseconds of the
// monotonic clock), what woke it (a timer that fell due, or the descriptors that became ready,
// named by what they are) and what then ran (timers by their owner, the scheduler's tasks by the
// function that scheduled them, socket notifiers, calls queued from other threads, window
// updates). Every frame a Qt Quick window drew gets a line of its own.
namespace MainLoopWakeLog {

// Logs into `path` until the returned object is destroyed; nothing when the file cannot be written.
// One at a time.
std::unique_ptr<QObject> start(QCoreApplication &app, const QString &path);
// start() with the file BRIMLET_WAKE_LOG names, if it names one.
std::unique_ptr<QObject> startIfAsked(QCoreApplication &app);

} // namespace MainLoopWakeLog
