#pragma once

#include "LockStateSource.h"

// A lock state a test sets; lock() and unlock() report the change like the session would.
class FakeLockStateSource : public LockStateSource {
    Q_OBJECT
public:
    using LockStateSource::LockStateSource;
    bool isScreenLocked() const override { return m_locked; }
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
};
