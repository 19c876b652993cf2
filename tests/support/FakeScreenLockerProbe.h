#pragma once

#include "ScreenLockerProbe.h"

#include <atomic>
#include <mutex>

// A locker a test puts on screen or takes away; change() reports it as the X11 probe does.
class FakeScreenLockerProbe : public ScreenLockerProbe {
    Q_OBJECT
public:
    std::optional<ScreenLocker> lockerHoldingScreen(bool sessionReportsLocked) override
    {
        ++m_queries;
        const std::lock_guard lock(m_mutex);
        if (m_locker && m_locker->isCompositor && !sessionReportsLocked)
            return std::nullopt;
        return m_locker;
    }
    // Changes what is on screen; without a report, as when the locker grabs the keyboard later.
    void setLocker(std::optional<ScreenLocker> locker)
    {
        const std::lock_guard lock(m_mutex);
        m_locker = std::move(locker);
    }
    void change(std::optional<ScreenLocker> locker)
    {
        setLocker(std::move(locker));
        Q_EMIT screenMayHaveChanged();
    }
    int queries() const { return m_queries; }
    qint64 displayServerPid() const override { return m_serverPid; }
    QString displayName() const override { return m_displayName; }
    void setDisplayServer(qint64 pid, const QString &displayName)
    {
        m_serverPid = pid;
        m_displayName = displayName;
    }

private:
    std::mutex m_mutex;
    std::optional<ScreenLocker> m_locker;
    std::atomic<int> m_queries = 0;
    qint64 m_serverPid = 0;
    QString m_displayName;
};
