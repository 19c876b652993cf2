#pragma once

#include <QObject>
#include <QString>

// What the island uses of the audio output store.
class IslandAudioSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Re-reads the outputs and the default output.
    virtual void refresh() = 0;

    // 0 to 1.
    virtual double volume() const = 0;
    virtual bool canSetVolume() const = 0;
    // The default output's name; empty without one.
    virtual QString selectedOutputName() const = 0;
    virtual void setVolume(double level) = 0;

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
