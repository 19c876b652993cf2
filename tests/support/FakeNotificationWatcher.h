#pragma once

#include "NotificationWatcher.h"

// A watcher a test drives: deliver() reports a delivery, die() ends it, failNextStart() makes the
// next start fail the way a missing program does.
class FakeNotificationWatcher : public NotificationWatcher {
    Q_OBJECT
public:
    using NotificationWatcher::NotificationWatcher;

    void start() override
    {
        ++m_startCount;
        if (m_failNextStart) {
            m_failNextStart = false;
            m_running = false;
            Q_EMIT failedToStart(QStringLiteral("No such file or directory"));
            return;
        }
        m_running = true;
    }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }

    int startCount() const { return m_startCount; }
    void failNextStart() { m_failNextStart = true; }
    void die() { m_running = false; }
    void deliver() { Q_EMIT deliveryObserved(); }

private:
    bool m_running = false;
    bool m_failNextStart = false;
    int m_startCount = 0;
};
