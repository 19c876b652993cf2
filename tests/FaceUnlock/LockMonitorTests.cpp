#include "FakeInputIdleSource.h"
#include "FakeLockStateSource.h"
#include "LockMonitor.h"
#include "ManualClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct LockMonitorFixture : ::testing::Test {
    ManualClock clock;
    Scheduler scheduler{clock};
    FakeLockStateSource lockState;
    FakeInputIdleSource idle;
    LockMonitor monitor{lockState, idle, scheduler};
};

} // namespace

TEST_F(LockMonitorFixture, repeatedLocksCountEachEventAndStartOnePoll)
{
    int eventSignals = 0;
    int lastEventSignals = 0;
    QObject::connect(&monitor, &LockMonitor::eventCountChanged, [&] { ++eventSignals; });
    QObject::connect(&monitor, &LockMonitor::lastEventChanged, [&] { ++lastEventSignals; });
    lockState.lock();
    lockState.lock();
    EXPECT_TRUE(monitor.isScreenLocked());
    EXPECT_EQ(monitor.lastEvent(), LockEventKind::screenLocked);
    EXPECT_EQ(monitor.eventCount(), 2);
    EXPECT_EQ(eventSignals, 2);
    EXPECT_EQ(lastEventSignals, 1);
    EXPECT_EQ(scheduler.pendingCount(), 1);
}

TEST_F(LockMonitorFixture, unlockStopsThePollUntilTheNextLock)
{
    lockState.lock();
    lockState.unlock();
    EXPECT_FALSE(monitor.isPolling());
    EXPECT_EQ(monitor.lastEvent(), LockEventKind::screenUnlocked);
    lockState.lock();
    EXPECT_TRUE(monitor.isPolling());
}

TEST_F(LockMonitorFixture, pollRepairsAMissedUnlockAndKeepsPolling)
{
    lockState.lock();
    lockState.setLockedSilently(false);
    clock.advance(599ms);
    EXPECT_TRUE(monitor.isScreenLocked());
    clock.advance(1ms);
    EXPECT_FALSE(monitor.isScreenLocked());
    EXPECT_EQ(monitor.lastEvent(), LockEventKind::screenUnlocked);
    EXPECT_EQ(monitor.eventCount(), 2);
    EXPECT_TRUE(monitor.isPolling());
}

TEST_F(LockMonitorFixture, pollsOnlyWhileTheSessionIsLocked)
{
    EXPECT_FALSE(monitor.isPolling()) << "started unlocked";
    EXPECT_EQ(scheduler.pendingCount(), 0);
    FakeLockStateSource lockedSource;
    lockedSource.setLockedSilently(true);
    LockMonitor startedLocked(lockedSource, idle, scheduler);
    EXPECT_TRUE(startedLocked.isPolling()) << "started while locked";
}

TEST_F(LockMonitorFixture, lockScreenInputBecomesAWakeAtMostEveryThreeSeconds)
{
    lockState.lock();
    idle.setSeconds(0.1);  // typing without pause
    clock.advance(600ms);
    EXPECT_EQ(monitor.wakeEventCount(), 1) << "the first input is reported at once";
    clock.advance(3000ms);
    EXPECT_EQ(monitor.wakeEventCount(), 1);
    clock.advance(600ms);
    EXPECT_EQ(monitor.wakeEventCount(), 2);
    EXPECT_EQ(monitor.lastEvent(), LockEventKind::wake);
}

TEST_F(LockMonitorFixture, oldOrUnknownInputAndUnlockedSessionsYieldNoWake)
{
    struct Row {
        const char *tag;
        bool locked;
        std::optional<double> idleSeconds;
    } rows[] = {
        {"input 0.9 s old", true, 0.9},
        {"idle time unknown", true, std::nullopt},
        {"fresh input while unlocked", false, 0.1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeLockStateSource source;
        FakeInputIdleSource idleSource;
        LockMonitor probe(source, idleSource, scheduler);
        if (row.locked)
            source.lock();
        idleSource.setSeconds(row.idleSeconds);
        clock.advance(1200ms);
        EXPECT_EQ(probe.wakeEventCount(), 0);
        EXPECT_EQ(idleSource.queryCount(), row.locked ? 2 : 0) << "idle time is read only while locked";
    }
}

TEST_F(LockMonitorFixture, sleepHoldsUntilAnyWake)
{
    struct Row {
        const char *tag;
        std::function<void(LockMonitorFixture &)> wake;
        bool wakes;
    } rows[] = {
        {"system wake", [](auto &f) { Q_EMIT f.lockState.didWake(); }, true},
        {"screens woke", [](auto &f) { Q_EMIT f.lockState.screensDidWake(); }, true},
        {"screen saver stopped while unlocked", [](auto &f) { Q_EMIT f.lockState.screenSaverDidStop(); }, true},
        {"session active while locked",
         [](auto &f) {
             f.lockState.setLockedSilently(true);
             Q_EMIT f.lockState.sessionBecameActive();
         },
         true},
        {"session active while unlocked", [](auto &f) { Q_EMIT f.lockState.sessionBecameActive(); }, false},
        {"lock-screen input",
         [](auto &f) {
             f.lockState.lock();
             f.idle.setSeconds(0.2);
             f.clock.advance(600ms);
         },
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        lockState.setLockedSilently(false);
        idle.setSeconds(std::nullopt);
        clock.advance(10s);  // beyond the input debounce of the previous row
        Q_EMIT lockState.willSleep();
        Q_EMIT lockState.screensDidSleep();
        ASSERT_TRUE(monitor.isSleeping());
        ASSERT_EQ(monitor.lastEvent(), LockEventKind::willSleep);
        const qint64 wakes = monitor.wakeEventCount();
        row.wake(*this);
        EXPECT_EQ(monitor.isSleeping(), !row.wakes);
        EXPECT_EQ(monitor.wakeEventCount(), wakes + (row.wakes ? 1 : 0));
    }
}
