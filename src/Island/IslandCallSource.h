#pragma once

#include <QObject>
#include <QString>

// What the island and the overlay use of call detection. The runtime never starts or
// stops it.
class IslandCallSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isEnabled() const = 0;
    virtual bool isCallActive() const = 0;
    virtual QString callerName() const = 0;
    virtual QString callerNumber() const = 0;
    virtual QString activeAppName() const = 0;
    // A symbol name for the call application.
    virtual QString activeAppIcon() const = 0;
    virtual bool isMicrophoneMuted() const = 0;
    virtual QString callDurationFormatted() const = 0;
    virtual QString callerInitials() const = 0;
    // Why the last hang-up left the call going; empty otherwise.
    virtual QString hangUpMessage() const = 0;

    virtual void setMicrophoneMuted(bool muted) = 0;
    // Hangs up in whatever carries the call.
    virtual void disconnectCall() = 0;

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
