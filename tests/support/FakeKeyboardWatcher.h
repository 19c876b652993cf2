#pragma once

#include "KeyboardWatcher.h"

// A keyboard a test presses; the access answer and open failures are set by the test.
class FakeKeyboardWatcher : public KeyboardWatcher {
    Q_OBJECT
public:
    using KeyboardWatcher::KeyboardWatcher;

    InputAccess access() const override { return m_access; }
    bool requestAccess() override
    {
        ++m_requestCount;
        return m_access == InputAccess::granted;
    }
    bool start(QString *failure) override
    {
        ++m_openAttempts;
        if (m_openFails) {
            if (failure)
                *failure = QStringLiteral("could not open /dev/input/event3 (Permission denied)");
            return false;
        }
        m_started = true;
        return true;
    }
    void stop() override { m_started = false; }
    bool isStarted() const override { return m_started; }

    void setAccess(InputAccess access) { m_access = access; }
    void setOpenFails(bool fails) { m_openFails = fails; }
    int openAttempts() const { return m_openAttempts; }
    int requestCount() const { return m_requestCount; }
    // Reaches listeners only while started, like a real device.
    void press(WatchedKey key)
    {
        if (m_started)
            Q_EMIT keyPressed(key);
    }

private:
    InputAccess m_access = InputAccess::granted;
    bool m_openFails = false;
    bool m_started = false;
    int m_openAttempts = 0;
    int m_requestCount = 0;
};
