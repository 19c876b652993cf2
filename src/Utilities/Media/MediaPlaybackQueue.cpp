#include "MediaPlaybackQueue.h"

#include "MediaPlaybackBackend.h"

ThreadedMediaPlaybackQueue::ThreadedMediaPlaybackQueue(std::unique_ptr<MediaPlaybackBackend> backend)
    : m_backend(std::move(backend))
{
}

ThreadedMediaPlaybackQueue::~ThreadedMediaPlaybackQueue()
{
    // Operations still queued are dropped and a browser walk under way ends at its next step;
    // their answers go nowhere. A player that hangs must not hold up the quit: nothing waits for
    // the thread, which keeps the backend.
    m_thread.stop();
    m_backend->cancel();
}

template <typename Result>
void ThreadedMediaPlaybackQueue::submit(std::function<Result(MediaPlaybackBackend &)> work, QObject *context,
                                        std::function<void(const Result &)> done)
{
    m_thread.run<Result>(context, [backend = m_backend, work = std::move(work)] { return work(*backend); },
                         [done = std::move(done)](const Result &result) {
                             if (done)
                                 done(result);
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
