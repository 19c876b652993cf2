#pragma once

#include <QObject>
#include <QString>

// What the island and the overlay use of the media controls store.
class IslandMediaSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The store applies its own further conditions before it starts.
    virtual void startMonitoring() = 0;
    virtual void stopMonitoring() = 0;

    virtual bool isEnabled() const = 0;
    virtual bool isPlaying() const = 0;
    virtual QString trackTitle() const = 0;
    virtual QString artist() const = 0;
    virtual QString statusMessage() const = 0;

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
