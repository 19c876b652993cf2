#pragma once

#include "MediaPlaybackQueue.h"

#include <QList>
#include <QPointer>

// Holds every request until the test answers it, by index, in any order.
class FakeMediaPlaybackQueue : public MediaPlaybackQueue {
public:
    struct Discovery {
        std::optional<MediaPlayerTarget> preferred;
        QPointer<QObject> context;
        std::function<void(const QList<MediaSnapshot> &)> done;
    };
    struct Sending {
        Command command;
        QPointer<QObject> context;
        std::function<void(bool)> done;
    };

    void discover(MediaPlayerTarget, std::optional<MediaPlayerTarget> preferred, QObject *context,
                  std::function<void(const QList<MediaSnapshot> &)> done) override
    {
        discoveries.append({preferred, context, std::move(done)});
    }
    void send(const Command &command, QObject *context, std::function<void(bool)> done) override
    {
        sends.append({command, context, std::move(done)});
    }

    void answerDiscovery(qsizetype index, const QList<MediaSnapshot> &snapshots)
    {
        if (discoveries[index].context)
            discoveries[index].done(snapshots);
    }
    void answerLastDiscovery(const QList<MediaSnapshot> &snapshots) { answerDiscovery(discoveries.size() - 1, snapshots); }
    void answerSend(qsizetype index, bool result)
    {
        if (sends[index].context)
            sends[index].done(result);
    }

    QList<Discovery> discoveries;
    QList<Sending> sends;
};
