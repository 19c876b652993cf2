#pragma once

#include "LockStateSource.h"

// A lock state a test sets; lock() and unlock() report the change like the session would. The
// session counts as the active X11 one on display ":0" until a test says otherwise.
class FakeLockStateSource : public LockStateSource {
    Q_OBJECT
public:
    using LockStateSource::LockStateSource;
    bool isScreenLocked() const override { return m_locked; }
    bool isActiveX11SessionOn(const QString &x11Display) const override
    {
        return !m_x11Display.isEmpty() && x11Display == m_x11Display;
    }
    // The display of the active X11 session; empty: not active, or not X11.
    void setActiveX11Display(const QString &display) { m_x11Display = display; }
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
    bool m_locked = false;
    QString m_x11Display = QStringLiteral(":0");
};
