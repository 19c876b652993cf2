#pragma once

#include "LockStateSource.h"

#include <atomic>
#include <functional>

// A lock state a test sets; lock() and unlock() report the change like the session would. The
// session counts as the active X11 one on display ":0" until a test says otherwise, and while it
// is locked a screen locker ("test-locker", typed into without a wake key) holds the screen.
class FakeLockStateSource : public LockStateSource {
    Q_OBJECT
public:
    using LockStateSource::LockStateSource;
    bool isScreenLocked() const override { return m_locked; }
    std::optional<ScreenLocker> lockerHoldingScreen() const override
    {
        ++m_lockerQueries;
        return m_locked ? m_locker : std::nullopt;
    }
    bool isPasswordPromptUp(const ScreenLocker &locker) const override
    {
        ++m_promptQueries;
        return m_promptUp ? m_promptUp(locker) : locker.prompt == ScreenLocker::Prompt::whileHolding;
    }
    // Whether a locker's prompt is up (by default: when it is up whenever the locker holds).
    void setPromptUp(std::function<bool(const ScreenLocker &)> promptUp) { m_promptUp = std::move(promptUp); }
    int promptQueries() const { return m_promptQueries; }
    bool isActiveX11SessionOn(const QString &x11Display) const override
    {
        return !m_x11Display.isEmpty() && x11Display == m_x11Display;
    }
    bool isActiveWaylandSession() const override { return m_activeWayland; }
    void setActiveWaylandSession(bool active) { m_activeWayland = active; }
    // The display of the active X11 session; empty: not active, or not X11.
    void setActiveX11Display(const QString &display) { m_x11Display = display; }
    // The locker that holds the screen while locked; none: a stale lock with nothing on screen.
    void setLocker(std::optional<ScreenLocker> locker) { m_locker = std::move(locker); }
    int lockerQueries() const { return m_lockerQueries; }
    // Changes the answer without a notification, as when a signal is late or missing.
    void setLockedSilently(bool locked) { m_locked = locked; }
    void lock()
    {
        m_locked = true;
        Q_EMIT screenLocked();
    }
    void unlock()
    {
        m_locked = false;
        Q_EMIT screenUnlocked();
    }

private:
    // Written by a typing thread in some tests.
    std::atomic<bool> m_locked = false;
    std::optional<ScreenLocker> m_locker = ScreenLocker{QStringLiteral("test-locker")};
    mutable int m_lockerQueries = 0;
    std::function<bool(const ScreenLocker &)> m_promptUp;
    mutable int m_promptQueries = 0;
    QString m_x11Display = QStringLiteral(":0");
    bool m_activeWayland = false;
};
