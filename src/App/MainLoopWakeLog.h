#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QCoreApplication;

// With BRIMLET_WAKE_LOG=FILE, writes one line per wake-up of the main thread's event loop into
// FILE, for the at-rest measurement (benchmarks/idle-at-rest.sh): when it woke (milliseconds of the
// monotonic clock), what woke it (a timer that fell due, or the descriptors that became ready,
// named by what they are) and what then ran (timers by their owner, the scheduler's tasks by the
// function that scheduled them, socket notifiers, calls queued from other threads, window
// updates), how many milliseconds that took and, for a wake-up of 50 ms or more, the millisecond
// each of those things began at (what holds the loop). The first line, woken by "start", is the
// start itself up to the loop's first wait; its queued call to "loopStarted" marks where the loop
// began. Every frame a window drew
// gets a line of its own: Qt Quick's windows, and every other window that tells of its frames by a
// frameSwapped() signal.
namespace MainLoopWakeLog {

// Logs into `path` until the returned object is destroyed; nothing when the file cannot be written.
// One at a time.
std::unique_ptr<QObject> start(QCoreApplication &app, const QString &path);
// start() with the file BRIMLET_WAKE_LOG names, if it names one.
std::unique_ptr<QObject> startIfAsked(QCoreApplication &app);

// Relays one window's frameSwapped() signal, whatever the window's class, to the log.
class FrameRelay : public QObject {
    Q_OBJECT
public:
    FrameRelay(std::function<void()> frame, QObject *parent);

public Q_SLOTS:
    void relay();

private:
    std::function<void()> m_frame;
};

} // namespace MainLoopWakeLog
