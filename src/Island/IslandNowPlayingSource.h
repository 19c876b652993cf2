#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// What the island's now-playing card reads of the media controls store and asks of it.
class IslandNowPlayingSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isEnabled() const = 0;
    virtual bool isAvailable() const = 0;
    virtual bool isPlaying() const = 0;
    virtual QString trackTitle() const = 0;
    virtual QString artist() const = 0;
    // An address an Image can load (an image provider's or a file); empty without artwork.
    virtual QUrl artworkSource() const = 0;
    // Seconds.
    virtual double duration() const = 0;
    virtual double elapsed() const = 0;
    virtual bool supportsPrevious() const = 0;
    virtual bool supportsNext() const = 0;
    virtual QString statusMessage() const = 0;
    virtual QString commandMessage() const = 0;
    virtual void setCommandMessage(const QString &message) = 0;
    virtual bool commandInFlight() const = 0;
    virtual QString sourceTitle() const = 0;

    // "previous track", "playpause" or "next track".
    virtual void send(const QString &command) = 0;
    virtual void setEnabled(bool enabled) = 0;

    // The process's media store; null until the application registers it.
    static IslandNowPlayingSource *shared();
    static void setShared(IslandNowPlayingSource *source);

Q_SIGNALS:
    // Any value read through this interface changed.
    void changed();
};
