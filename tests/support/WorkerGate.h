#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

// Holds a worker thread at a point of a fake until the test opens it, so that a test can end an
// owner while its work is under way, in that order every time.
class WorkerGate {
public:
    // On the worker: tells that it got here, then waits until the gate opens.
    void hold()
    {
        QMutexLocker lock(&m_mutex);
        m_entered = true;
        m_enteredChanged.wakeAll();
        while (!m_open)
            m_opened.wait(&m_mutex);
    }

    bool entered()
    {
        QMutexLocker lock(&m_mutex);
        return m_entered;
    }

    // Blocks the calling thread, without running its event loop, until the worker got here (or the
    // limit passed): what the worker handed back before stays queued meanwhile.
    bool waitUntilEntered(int limitMs = 30000)
    {
        QMutexLocker lock(&m_mutex);
        QDeadlineTimer deadline(limitMs);
        while (!m_entered) {
            if (!m_enteredChanged.wait(&m_mutex, deadline))
                return m_entered;
        }
        return true;
    }

    void open()
    {
        QMutexLocker lock(&m_mutex);
        m_open = true;
        m_opened.wakeAll();
    }

private:
    QMutex m_mutex;
    QWaitCondition m_opened;
    QWaitCondition m_enteredChanged;
    bool m_entered = false;
    bool m_open = false;
};
