#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

// The desktop's now-playing session: what the current media client plays, and its transport.
// query() and command() block and may be called from a worker thread; activity() is announced on
// the thread the source lives in.
class NowPlayingSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // One JSON object: "next", "previous", "key", "artwork" (Base64, only when the item's key
    // differs from knownKey), "artworkURL", "duration", "elapsed", "available", "playing", "title",
    // "artist", "source", "identity"; or {"available": false}. None when nothing could be asked.
    virtual std::optional<QByteArray> query(const QString &knownKey) = 0;
    // Sends command number 2 (play/pause), 4 (next) or 5 (previous) to the current client when its
    // identity is expectedIdentity: "sent", "changed" or "unavailable"; none when nothing answered.
    virtual std::optional<QString> command(const QString &expectedIdentity, int commandNumber) = 0;

    // While watching, activity() follows players appearing, leaving and changing state.
    virtual void startWatching() = 0;
    virtual void stopWatching() = 0;

Q_SIGNALS:
    void activity();
};
