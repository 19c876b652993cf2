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
// Results come home one way: run(context, work, then), or, for what work reports as it goes (a
// library's callback on the thread, a step of a long task), a Home. Either hands a function to
// the thread that made the runner, where it runs unless the runner stopped or the context went
// meanwhile; the context is looked at only there. A library's own thread (PulseAudio's loop)
// reports home the same way, through a Home of a runner its owner keeps for that and gives no
// work, so that it starts no thread.
//
// Stopping it (its owner going does) takes no more work, drops the work still queued and every
// result not yet handed back. Work under way runs to its end on the thread, which then ends by
// itself: nobody waits for it, so quitting never waits on work in flight. Such work therefore
// owns what it uses (or uses what lives as long as the process), and long work looks at
// stopFlag() to end early. An owner whose work is short and bounded (one frame's measurement)
// may instead stop with stopAndWait() before it frees what the work uses.
class WorkerThread {
public:
    struct State;

    // Where a piece of work runs: a runner's own thread (runner()), another owner's (the
    // keyring's), or in a test the calling thread, a thread of the test's or a list run later.
    // Every owner that can be told where its work runs takes this type.
    using Runner = std::function<void(std::function<void()> work)>;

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

    // The way home to one context, copied into work; post() from any thread.
    class Home {
    public:
        // Runs `then` on the runner's home thread, unless the runner stopped or the context went
        // before it gets there.
        void post(std::function<void()> then) const;
        bool isStopped() const;

    private:
        friend class WorkerThread;
        Home(std::shared_ptr<State> state, QObject *context);
        std::shared_ptr<State> m_state;
        // Read only on the home thread, where its object lives.
        QPointer<QObject> m_guard;
    };

    explicit WorkerThread(const QString &name, QThread::Priority priority = QThread::InheritPriority);
    // Stops; never waits for the thread.
    ~WorkerThread();
    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    // Runs work on the thread after what was given before; nothing once stopped.
    void run(std::function<void()> work);
    // run(work) as a Runner, for an owner whose work goes to this thread; stops with this runner.
    Runner runner() const;
    // The way home to context, on the thread that made this runner; called there.
    Home home(QObject *context) const;

    // Runs work on the thread, or through `where` when given, then `then` with its result on the
    // thread that made this runner, unless this runner stopped or context went meanwhile. Work
    // that has not begun when it stops never runs.
    template <typename Result>
    void run(QObject *context, std::function<Result()> work, std::function<void(Result)> then)
    {
        run(homeward<Result>(home(context), std::move(work), std::move(then)));
    }
    template <typename Result>
    void run(const Runner &where, QObject *context, std::function<Result()> work, std::function<void(Result)> then)
    {
        where(homeward<Result>(home(context), std::move(work), std::move(then)));
    }
    void run(QObject *context, std::function<void()> work, std::function<void()> then);
    void run(const Runner &where, QObject *context, std::function<void()> work, std::function<void()> then);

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

private:
    template <typename Result>
    static std::function<void()> homeward(Home home, std::function<Result()> work, std::function<void(Result)> then)
    {
        return [home = std::move(home), work = std::move(work), then = std::move(then)]() mutable {
            if (home.isStopped())
                return;
            home.post([then = std::move(then), result = work()]() mutable { then(std::move(result)); });
        };
    }
    static void queue(const std::shared_ptr<State> &state, std::function<void()> work);

    std::shared_ptr<State> m_state;
};
