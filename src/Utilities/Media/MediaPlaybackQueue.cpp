#include "MediaPlaybackQueue.h"

#include "MediaPlaybackBackend.h"

ThreadedMediaPlaybackQueue::ThreadedMediaPlaybackQueue(std::unique_ptr<MediaPlaybackBackend> backend)
    : m_backend(std::move(backend))
    , m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("app.fenwold.brimlet.media"));
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::LowPriority);
}

ThreadedMediaPlaybackQueue::~ThreadedMediaPlaybackQueue()
{
    // Operations already queued still finish; their answers go nowhere once the callers are gone.
    m_thread.quit();
    m_thread.wait();
}

template <typename Result>
void ThreadedMediaPlaybackQueue::submit(std::function<Result(MediaPlaybackBackend &)> work, QObject *context,
                                        std::function<void(const Result &)> done)
{
    QPointer<QObject> guard(context);
    MediaPlaybackBackend *backend = m_backend.get();
    QObject *receiver = &m_receiver;
    QMetaObject::invokeMethod(m_worker, [backend, receiver, work = std::move(work), guard, done = std::move(done)] {
        const Result result = work(*backend);
        // The guard is only read on the caller's thread.
        QMetaObject::invokeMethod(receiver, [guard, done, result] {
            if (guard && done)
                done(result);
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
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

void ThreadedMediaPlaybackQueue::requestAccess(MediaPlayerTarget player, QObject *context, std::function<void(bool)> done)
{
    submit<bool>([player](MediaPlaybackBackend &backend) { return backend.requestAccess(player); }, context, std::move(done));
}
