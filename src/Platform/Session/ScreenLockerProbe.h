#pragma once

#include "ScreenLocker.h"

#include <QObject>

#include <optional>

// Finds the screen locker that holds this session's screen. A locker counts only while it holds
// the keyboard and is what the user sees: an ordinary full-screen window, a game or an open menu
// never counts, whatever holds the keyboard.
class ScreenLockerProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Asked afresh every time; safe from any thread. sessionReportsLocked: the session manager
    // says the session is locked, which a locker drawn by the compositor needs as well.
    virtual std::optional<ScreenLocker> lockerHoldingScreen(bool sessionReportsLocked) = 0;
    // Whether the password prompt of this locker, found holding the screen, is up and takes keys
    // now (see ScreenLocker::Prompt); asked afresh, from any thread. Here: only a locker whose
    // prompt is up whenever it holds.
    virtual bool isPromptUp(const ScreenLocker &locker) { return locker.prompt == ScreenLocker::Prompt::whileHolding; }
    // The display server's process, as the connection's peer; 0 when unknown (a remote display).
    virtual qint64 displayServerPid() const { return 0; }
    // The display the probe watches (":0"); empty when unknown.
    virtual QString displayName() const { return {}; }

Q_SIGNALS:
    // Windows were mapped, unmapped, restacked or a locker's status changed: a lock may have
    // begun or ended.
    void screenMayHaveChanged();
};
