#pragma once

#include "ScreenLocker.h"

#include <QObject>

#include <optional>

// Whether the session's screen is locked, and the moments that can change it. isScreenLocked() is
// the state the backend keeps from signals and watched windows, cheap enough to ask on every pass;
// lockerHoldingScreen() is asked afresh before every key typed.
class LockStateSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Locked as last signalled or seen; a session whose state cannot be read counts as unlocked.
    virtual bool isScreenLocked() const = 0;
    // The screen locker that holds the screen and the keyboard now, asked afresh (also from the
    // typing thread); none when no known locker does. Passwords are typed only into it.
    virtual std::optional<ScreenLocker> lockerHoldingScreen() const = 0;
    // Whether that locker's password prompt is up and takes keys now, asked afresh (also from the
    // typing thread).
    virtual bool isPasswordPromptUp(const ScreenLocker &locker) const = 0;
    // Whether this session is the active one, an X11 session, and shown on the given X display
    // (the one keys are typed into); false when the session manager cannot tell. Asked from the
    // typing thread as well.
    virtual bool isActiveX11SessionOn(const QString &x11Display) const = 0;
    // Whether this session is the active one and a Wayland session (the compositor keys are typed
    // through is its own); false when the session manager cannot tell. Asked from the typing thread.
    virtual bool isActiveWaylandSession() const = 0;

    // The process's session monitor.
    static LockStateSource *shared();

Q_SIGNALS:
    void screenLocked();
    void screenUnlocked();
    // The session became the active one again, or the screens woke from sleep.
    void sessionBecameActive();
    void screensDidWake();
    // The machine is about to sleep, or has woken from sleep.
    void willSleep();
    void didWake();
    // The screen saver started (the screens went dark) or stopped.
    void screensDidSleep();
    void screenSaverDidStop();
};
