#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

// Runs work off the main thread, in the order given, on a thread of its own (started with the
// first work), and hands results back to the thread that made it. The thread runs an event loop,
// so objects made there deliver their own signals there.
//
// Stopping it (its owner going does) takes no more work, drops the work still queued and every
// result not yet handed back. Work under way runs to its end on the thread, which then ends by
// itself: nobody waits for it, so quitting never waits on work in flight. Such work therefore
// owns what it uses (or uses what lives as long as the process), and long work looks at
// stopFlag() to end early. An owner whose work is short and bounded (one frame's measurement)
// may instead stop with stopAndWait() before it frees what the work uses.
class WorkerThread {
public:
    // A view of the stop, for work under way; any thread.
    class StopFlag {
    public:
        bool isRaised() const { return m_stopped->load(); }

    private:
        friend class WorkerThread;
        explicit StopFlag(std::shared_ptr<const std::atomic<bool>> stopped)
            : m_stopped(std::move(stopped))
        {
        }
        std::shared_ptr<const std::atomic<bool>> m_stopped;
    };

    explicit WorkerThread(const QString &name, QThread::Priority priority = QThread::InheritPriority);
    // Stops; never waits for the thread.
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    // Runs work on the thread after what was given before; nothing once stopped.
    void run(std::function<void()> work);
    // Runs work on the thread, then `then` with its result on the thread that made this runner,
    // unless the runner stopped or context went meanwhile.
    template <typename Result>
    void run(QObject *context, std::function<Result()> work, std::function<void(Result)> then)
    {
        QPointer<QObject> guard(context);
        run([state = m_state, guard, work = std::move(work), then = std::move(then)]() mutable {
            deliver(state, guard, [then = std::move(then), result = work()]() mutable { then(std::move(result)); });
        });
    }
    void run(QObject *context, std::function<void()> work, std::function<void()> then)
    {
        QPointer<QObject> guard(context);
        run([state = m_state, guard, work = std::move(work), then = std::move(then)]() mutable {
            work();
            deliver(state, guard, std::move(then));
        });
    }

    // Takes no more work and drops what is queued and every result not handed back yet. `last`,
    // when given, still runs on the thread after the work under way: it lets go of what was made
    // there. Any thread; again does nothing.
    void stop(std::function<void()> last = {});
    // Stops as stop() does, then waits until the work under way (and `last`) has ended. Only for
    // short work that never waits on the calling thread; on the runner's own thread it waits for
    // nothing.
    void stopAndWait(std::function<void()> last = {});
    bool isStopped() const;
    StopFlag stopFlag() const;

    // Whether the calling thread is this runner's.
    bool isCurrentThread() const;

    struct State;

private:
    static void deliver(const std::shared_ptr<State> &state, const QPointer<QObject> &guard, std::function<void()> then);

    std::shared_ptr<State> m_state;
};
