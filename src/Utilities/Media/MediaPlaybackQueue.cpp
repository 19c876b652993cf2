#include "MediaPlaybackQueue.h"

#include "MediaPlaybackBackend.h"

#include <QMutex>

#include <atomic>

struct ThreadedMediaPlaybackQueue::Worker {
    std::unique_ptr<MediaPlaybackBackend> backend;
    std::atomic<bool> stopping = false;
    // Cleared, under the lock, once the queue is gone: an answer is never handed to it after.
    QMutex receiverLock;
    QObject *receiver = nullptr;
};

ThreadedMediaPlaybackQueue::ThreadedMediaPlaybackQueue(std::unique_ptr<MediaPlaybackBackend> backend)
    : m_state(std::make_shared<Worker>())
{
    m_state->backend = std::move(backend);
    m_state->receiver = &m_receiver;
}

ThreadedMediaPlaybackQueue::~ThreadedMediaPlaybackQueue()
{
    // Operations still queued are dropped and a browser walk under way ends at its next step;
    // their answers go nowhere.
    m_state->stopping = true;
    m_state->backend->cancel();
    {
        QMutexLocker lock(&m_state->receiverLock);
        m_state->receiver = nullptr;
    }
    // A player that hangs must not hold up the quit: nothing waits for the thread, which keeps
    // the backend.
    m_thread.stop();
}

template <typename Result>
void ThreadedMediaPlaybackQueue::submit(std::function<Result(MediaPlaybackBackend &)> work, QObject *context,
                                        std::function<void(const Result &)> done)
{
    QPointer<QObject> guard(context);
    m_thread.run([state = m_state, work = std::move(work), guard, done = std::move(done)] {
        if (state->stopping)
            return;
        const Result result = work(*state->backend);
        QMutexLocker lock(&state->receiverLock);
        if (!state->receiver)
            return;
        // The guard is only read on the caller's thread.
        QMetaObject::invokeMethod(state->receiver, [guard, done, result] {
            if (guard && done)
                done(result);
        }, Qt::QueuedConnection);
    });
}

void ThreadedMediaPlaybackQueue::discover(MediaPlayerTarget selection, std::optional<MediaPlayerTarget> preferred,
                                          QObject *context, std::function<void(const QList<MediaSnapshot> &)> done)
{
    submit<QList<MediaSnapshot>>([selection, preferred](MediaPlaybackBackend &backend) { return backend.discover(selection, preferred); },
                                 context, std::move(done));
}

void ThreadedMediaPlaybackQueue::send(const Command &command, QObject *context, std::function<void(bool)> done)
{
    submit<bool>([command](MediaPlaybackBackend &backend) {
        return backend.send(command.command, command.player, command.browserTarget, command.systemIdentity, command.expectedTitle);
    }, context, std::move(done));
}
