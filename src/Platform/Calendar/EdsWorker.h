#pragma once

#include "WorkerThread.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>

// A thread of its own for Evolution Data Server's blocking calls: libecal's synchronous calls wait
// there, never on the main thread. Qt's GLib dispatcher makes a fresh GMainContext the thread's
// default, so views made there deliver their signals on this thread.
class EdsWorker {
public:
    EdsWorker();
    // Drops the tasks still queued and lets the thread end without waiting for it: some of
    // libecal's calls ignore cancellation (the source registry waits on a thread of its own for the
    // bus's 25 s), and such a call must not hold up quitting. Owners cancel their calls, sever
    // their links and hand their last task to finish() first.
    ~EdsWorker() = default;
    EdsWorker(const EdsWorker &) = delete;
    EdsWorker &operator=(const EdsWorker &) = delete;

    // Runs the task on the worker thread, after those posted before it.
    void post(std::function<void()> task);
    // Runs work on the worker thread, then `then` with its result on the thread that made the
    // worker while context exists; nothing once finish() was called.
    template <typename Result>
    void run(QObject *context, std::function<Result()> work, std::function<void(Result)> then)
    {
        m_thread.run<Result>(context, std::move(work), std::move(then));
    }
    // The way home to owner for what the library reports on the worker thread (a view's changes,
    // the service's end); nothing reaches it once finish() was called.
    WorkerThread::Home home(QObject *owner) const { return m_thread.home(owner); }
    // Runs the task on the worker thread after the call under way, in place of the tasks still
    // queued, then ends the thread: what was made there goes there.
    void finish(std::function<void()> last);

private:
    WorkerThread m_thread{QStringLiteral("Evolution Data Server")};
};

// A cancel switch shared by the main thread (which pulls it when a time limit passes or the owner
// goes) and the worker's call (which passes it to libecal). Opaque here: GLib stays out of Qt code.
class EdsCancellation {
public:
    EdsCancellation();
    ~EdsCancellation();
    EdsCancellation(const EdsCancellation &) = delete;
    EdsCancellation &operator=(const EdsCancellation &) = delete;

    void cancel();
    bool isCancelled() const;
    // The GCancellable, for libecal's calls.
    void *handle() const { return m_cancellable; }

private:
    void *m_cancellable;
};

// An owner's calls under way: each one's switch is pulled when its time limit passes, and all are
// pulled when the owner goes (cancelAll, before it severs its link and finishes its worker).
class EdsCallsInFlight {
public:
    // A new switch, pulled after `limit` on `owner`'s thread unless the call is done by then.
    std::shared_ptr<EdsCancellation> limited(QObject *owner, std::chrono::milliseconds limit);
    void cancelAll();

private:
    QList<std::weak_ptr<EdsCancellation>> m_calls;
};

// The calendar service itself (its source registry), shared by the calendar and the reminders.
namespace EdsService {
// Said where no calendar service runs on the session bus.
QString missingText();
// Opens the service's source registry on the calling (worker) thread: an ESourceRegistry * the
// caller owns, or nullptr with the reason in `error`. With no service on the bus the library gives
// an empty registry, or the bus's failed activation where the service's files are there but not
// its program: both are the missing service's sentence. Opaque here, as above.
void *openRegistry(void *cancellable, QString *error);
}
