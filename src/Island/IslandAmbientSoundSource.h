#pragma once

#include <QObject>
#include <QString>

// What the island uses of the break room's ambient sound.
class IslandAmbientSoundSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Stops and releases the player; nothing happens when no sound plays.
    virtual void stop() = 0;

    virtual bool isPlaying() const = 0;

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
