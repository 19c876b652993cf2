#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

// The desktop's screen-sharing service, for sessions where no program may read the screen itself
// (Wayland): the desktop asks the user which monitor to share and hands over a PipeWire stream of
// it, with the pointer drawn in. One session at a time.
class ScreenCastPortal : public QObject {
    Q_OBJECT
public:
    struct Result {
        enum class Outcome {
            started,      // `remote` and `node` name the stream
            cancelled,    // the user declined in the desktop's dialog
            unavailable,  // no screen-sharing service answers on this desktop
            failed,       // it answered with an error (`error`)
        };
        Outcome outcome = Outcome::failed;
        // A connection to the PipeWire daemon on which the stream's node is reachable.
        QDBusUnixFileDescriptor remote;
        quint32 node = 0;
        // As the desktop reports it (its own coordinates; empty when it does not).
        QSize size;
        QString error;
        // Passed to the next start(), the desktop shares the same monitor without asking again;
        // empty when the desktop keeps no such choice.
        QString restoreToken;
    };

    using QObject::QObject;

    // Opens a session for one monitor, the one chosen before when `restoreToken` (an earlier
    // result's) is still good, else the desktop asks. `done` runs once, on this object's thread,
    // unless close() or this object's destruction comes first.
    virtual void start(const QString &restoreToken, std::function<void(const Result &)> done) = 0;
    // Ends the session start() opened, also one still being set up; nothing when there is none.
    virtual void close() = 0;

Q_SIGNALS:
    // The desktop ended a started session (the user stopped sharing, the monitor went away).
    void closedByDesktop();
};
