#pragma once

#include <QObject>
#include <QString>

// The output volume as island cards read and set it (the audio output store implements it).
class IslandVolumeControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // 0 to 1.
    virtual double volume() const = 0;
    virtual bool canSetVolume() const = 0;
    virtual QString message() const = 0;
    virtual void setVolume(double level) = 0;
    virtual void refresh() = 0;

    // The process's audio store; null until the application registers it.
    static IslandVolumeControl *shared();
    static void setShared(IslandVolumeControl *control);

Q_SIGNALS:
    // Any value read through this interface changed.
    void changed();
};
