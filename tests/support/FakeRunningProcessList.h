#pragma once

#include "RunningProcessList.h"

// The processes a test says are running; counts snapshots.
class FakeRunningProcessList : public RunningProcessList {
public:
    QList<RunningProcess> snapshot() const override
    {
        ++m_snapshots;
        return m_processes;
    }
    // Returns the new process's id.
    qint64 start(const QString &name, qint64 parentPid = 1)
    {
        m_processes.append(RunningProcess{m_nextPid, parentPid, name});
        return m_nextPid++;
    }
    void stopAll() { m_processes.clear(); }
    int snapshotCount() const { return m_snapshots; }

private:
    QList<RunningProcess> m_processes;
    qint64 m_nextPid = 1000;
    mutable int m_snapshots = 0;
};
