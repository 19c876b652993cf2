#pragma once

#include "MediaSnapshot.h"
#include "WorkerThread.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class MediaPlaybackBackend;

// The media backend as the store reaches it: each operation runs after the ones before it, off the
// main thread, and answers once on the caller's thread, never after `context` is gone.
class MediaPlaybackQueue {
public:
    struct Command {
        QString command;
        MediaPlayerTarget player = MediaPlayerTarget::automatic;
        std::optional<BrowserMediaTarget> browserTarget;
        QString systemIdentity;
        QString expectedTitle;
    };

    virtual ~MediaPlaybackQueue() = default;
    virtual void discover(MediaPlayerTarget selection, std::optional<MediaPlayerTarget> preferred, QObject *context,
                          std::function<void(const QList<MediaSnapshot> &)> done) = 0;
    virtual void send(const Command &command, QObject *context, std::function<void(bool)> done) = 0;
};

// Runs one backend on a worker thread of its own, one operation at a time in submission order.
// Ending it drops the operations still queued and cancels a browser walk under way; the worker is
// not waited for, and ends on its own with the backend, which shares what it reads through.
class ThreadedMediaPlaybackQueue final : public MediaPlaybackQueue {
public:
    explicit ThreadedMediaPlaybackQueue(std::unique_ptr<MediaPlaybackBackend> backend);
    ~ThreadedMediaPlaybackQueue() override;

    void discover(MediaPlayerTarget selection, std::optional<MediaPlayerTarget> preferred, QObject *context,
                  std::function<void(const QList<MediaSnapshot> &)> done) override;
    void send(const Command &command, QObject *context, std::function<void(bool)> done) override;

private:
    template <typename Result>
    void submit(std::function<Result(MediaPlaybackBackend &)> work, QObject *context, std::function<void(const Result &)> done);

    // Shared with the queued work, which keeps it past the queue.
    std::shared_ptr<MediaPlaybackBackend> m_backend;
    WorkerThread m_thread{QStringLiteral("app.fenwold.brimlet.media"), QThread::LowPriority};
};
