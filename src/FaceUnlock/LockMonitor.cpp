#include "LockMonitor.h"

#include "InputIdleSource.h"
#include "LockStateSource.h"

LockMonitor::LockMonitor(LockStateSource &lockState, InputIdleSource &idle, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_lockState(lockState), m_idle(idle), m_scheduler(scheduler),
      // In the past, so that the first input on the lock screen is reported at once.
      m_lastRecordedActivity(scheduler.now() - std::chrono::seconds(10))
{
    startMonitoring();
    // The poll serves only a locked session: an unlocked one costs nothing until the lock arrives.
    if (m_lockState.isScreenLocked())
        startActivityMonitoringIfNeeded();
}

bool LockMonitor::isScreenActuallyLocked() const
{
    return m_lockState.isScreenLocked();
}

bool LockMonitor::isLockerHoldingScreen() const
{
    return m_lockState.lockerHoldingScreen().has_value();
}

void LockMonitor::startMonitoring()
{
    connect(&m_lockState, &LockStateSource::screenLocked, this, [this] {
        setIsScreenLocked(true);
        record(LockEventKind::screenLocked);
        startActivityMonitoringIfNeeded();
    });
    connect(&m_lockState, &LockStateSource::screenUnlocked, this, [this] {
        setIsScreenLocked(false);
        record(LockEventKind::screenUnlocked);
        m_activityMonitorTask.cancel();
    });
    connect(&m_lockState, &LockStateSource::screenSaverDidStop, this, &LockMonitor::recordWake);
    const auto sleep = [this] {
        setIsSleeping(true);
        record(LockEventKind::willSleep);
    };
    connect(&m_lockState, &LockStateSource::willSleep, this, sleep);
    connect(&m_lockState, &LockStateSource::screensDidSleep, this, sleep);
    connect(&m_lockState, &LockStateSource::screensDidWake, this, &LockMonitor::recordWake);
    connect(&m_lockState, &LockStateSource::didWake, this, &LockMonitor::recordWake);
    connect(&m_lockState, &LockStateSource::sessionBecameActive, this, [this] {
        if (isScreenActuallyLocked())
            recordWake();
    });
}

void LockMonitor::startActivityMonitoringIfNeeded()
{
    if (m_activityMonitorTask.isActive())
        return;
    m_activityMonitorTask = m_scheduler.every(pollInterval, [this] { pollOnce(); });
}

void LockMonitor::pollOnce()
{
    if (isScreenActuallyLocked()) {
        const std::optional<double> idleSeconds = m_idle.secondsSinceLastInput();
        if (idleSeconds && *idleSeconds < recentInputSeconds) {
            const Instant now = m_scheduler.now();
            const auto lastInput = now - std::chrono::duration_cast<Duration>(std::chrono::duration<double>(*idleSeconds));
            if (isOwnInput && isOwnInput(lastInput))
                return;
            if (now - m_lastRecordedActivity > activityDebounce) {
                m_lastRecordedActivity = now;
                recordWake();
            }
        }
    } else if (m_isScreenLocked) {
        // A missed unlock notification is repaired here.
        setIsScreenLocked(false);
        record(LockEventKind::screenUnlocked);
    }
}

void LockMonitor::record(LockEventKind kind)
{
    if (m_lastEvent != kind) {
        m_lastEvent = kind;
        Q_EMIT lastEventChanged();
    }
    ++m_eventCount;
    Q_EMIT eventCountChanged();
}

void LockMonitor::recordWake()
{
    setIsSleeping(false);
    ++m_wakeEventCount;
    Q_EMIT wakeEventCountChanged();
    record(LockEventKind::wake);
}

void LockMonitor::setIsScreenLocked(bool locked)
{
    if (m_isScreenLocked == locked)
        return;
    m_isScreenLocked = locked;
    Q_EMIT isScreenLockedChanged();
}

void LockMonitor::setIsSleeping(bool sleeping)
{
    if (m_isSleeping == sleeping)
        return;
    m_isSleeping = sleeping;
    Q_EMIT isSleepingChanged();
}
