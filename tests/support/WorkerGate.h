#pragma once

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
        while (!m_open)
            m_opened.wait(&m_mutex);
    }

    bool entered()
    {
        QMutexLocker lock(&m_mutex);
        return m_entered;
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
    bool m_entered = false;
    bool m_open = false;
};
