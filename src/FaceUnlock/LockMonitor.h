#pragma once

#include "LockEventKind.h"
#include "Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class InputIdleSource;
class LockStateSource;

// Turns the session's lock, sleep and wake notifications and a light poll into a few observable
// fields; it decides nothing itself. Listening starts at construction; the poll runs while the
// session is locked.
class LockMonitor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the unlock coordinator")

    Q_PROPERTY(bool isScreenLocked READ isScreenLocked NOTIFY isScreenLockedChanged)
    Q_PROPERTY(qint64 wakeEventCount READ wakeEventCount NOTIFY wakeEventCountChanged)
    Q_PROPERTY(bool isSleeping READ isSleeping NOTIFY isSleepingChanged)
    Q_PROPERTY(QString lastEvent READ lastEventValue NOTIFY lastEventChanged)
    Q_PROPERTY(qint64 eventCount READ eventCount NOTIFY eventCountChanged)

public:
    static constexpr Duration pollInterval = std::chrono::milliseconds(600);
    static constexpr double recentInputSeconds = 0.9;
    static constexpr Duration activityDebounce = std::chrono::seconds(3);

    LockMonitor(LockStateSource &lockState, InputIdleSource &idle, Scheduler &scheduler, QObject *parent = nullptr);

    bool isScreenLocked() const { return m_isScreenLocked; }
    qint64 wakeEventCount() const { return m_wakeEventCount; }
    bool isSleeping() const { return m_isSleeping; }
    std::optional<LockEventKind> lastEvent() const { return m_lastEvent; }
    QString lastEventValue() const { return m_lastEvent ? LockEventKinds::valueOf(*m_lastEvent) : QString(); }
    qint64 eventCount() const { return m_eventCount; }
    bool isPolling() const { return m_activityMonitorTask.isActive(); }

    // The one live test of whether the session is locked now; keeps no state.
    bool isScreenActuallyLocked() const;
    // A screen locker holds the screen and keyboard now (asked afresh).
    bool isLockerHoldingScreen() const;

    // Whether input last seen at this instant may be keys the program typed itself: such input
    // is no wake.
    std::function<bool(Instant lastInput)> isOwnInput;

Q_SIGNALS:
    void isScreenLockedChanged();
    void wakeEventCountChanged();
    void isSleepingChanged();
    void lastEventChanged();
    void eventCountChanged();

private:
    void startMonitoring();
    void startActivityMonitoringIfNeeded();
    void pollOnce();
    void record(LockEventKind kind);
    void recordWake();
    void setIsScreenLocked(bool locked);
    void setIsSleeping(bool sleeping);

    LockStateSource &m_lockState;
    InputIdleSource &m_idle;
    Scheduler &m_scheduler;

    bool m_isScreenLocked = false;
    qint64 m_wakeEventCount = 0;
    bool m_isSleeping = false;
    std::optional<LockEventKind> m_lastEvent;
    qint64 m_eventCount = 0;
    ScheduledTask m_activityMonitorTask;
    Instant m_lastRecordedActivity;
};
