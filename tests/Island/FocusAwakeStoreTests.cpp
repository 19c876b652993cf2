#include "FocusAwakeStore.h"

#include "FakeSleepInhibitor.h"
#include "ManualClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

struct FocusAwakeStoreTest : testing::Test {
    ManualClock clock;
    Scheduler scheduler{clock};
    FakeSleepInhibitor inhibitor;
    FocusAwakeStore store{scheduler, inhibitor};

    void expectIdle()
    {
        EXPECT_FALSE(store.isTimerRunning());
        EXPECT_FALSE(store.isTimerPaused());
        EXPECT_EQ(store.remainingSeconds(), 0);
        EXPECT_EQ(scheduler.pendingCount(), 0) << "no countdown task is left behind";
    }
};

} // namespace

TEST(FocusAwakeStoreText, timerTextTable)
{
    struct Row {
        qint64 seconds;
        const char *text;
    } rows[] = {{0, "00:00"}, {59, "00:59"}, {60, "01:00"}, {1499, "24:59"}, {3599, "59:59"},
                {3600, "60:00"}, {6000, "100:00"}, {10800, "180:00"}, {600000, "10000:00"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        ManualClock clock;
        Scheduler scheduler(clock);
        FakeSleepInhibitor inhibitor;
        FocusAwakeStore store(scheduler, inhibitor);
        // Reach the value through a paused countdown that long.
        if (row.seconds > 0) {
            store.startFocusTimer(int((row.seconds + 59) / 60));
            clock.advance(std::chrono::seconds((row.seconds + 59) / 60 * 60 - row.seconds));
            store.pauseFocusTimer();
        }
        EXPECT_EQ(store.remainingSeconds(), row.seconds);
        EXPECT_EQ(store.timerText(), QString::fromLatin1(row.text));
    }
}

TEST_F(FocusAwakeStoreTest, startLengthsBelowOneMinuteStartOneMinute)
{
    for (int minutes : {0, -5, 1}) {
        SCOPED_TRACE(minutes);
        store.startFocusTimer(minutes);
        EXPECT_TRUE(store.isTimerRunning());
        EXPECT_EQ(store.remainingSeconds(), 60);
        EXPECT_EQ(store.timerText(), u"01:00"_s);
        store.stopFocusTimer();
    }
}

TEST_F(FocusAwakeStoreTest, countsDownFromTheDeadlineAndEndsAtZero)
{
    QSignalSpy running(&store, &FocusAwakeStore::isTimerRunningChanged);
    store.startFocusTimer(25);
    EXPECT_EQ(store.timerText(), u"25:00"_s);
    clock.advance(1s);
    EXPECT_EQ(store.timerText(), u"24:59"_s);
    clock.advance(25min - 2s);
    EXPECT_EQ(store.remainingSeconds(), 1);
    EXPECT_TRUE(store.isTimerRunning());
    clock.advance(1s);
    expectIdle();
    EXPECT_EQ(running.count(), 2);
}

TEST_F(FocusAwakeStoreTest, aLateTickShowsTheTrueTimeLeft)
{
    store.startFocusTimer(5);
    // The wall clock runs ahead of the timer (a busy main thread, a suspended machine).
    clock.setWallTime(clock.wallNow().addSecs(90));
    clock.advance(1s);
    EXPECT_EQ(store.remainingSeconds(), 300 - 91);
}

TEST_F(FocusAwakeStoreTest, aLongSleepEndsTheCountdownOnTheFirstTickAfterWaking)
{
    store.startFocusTimer(5);
    clock.advance(10s);
    clock.setWallTime(clock.wallNow().addSecs(600));
    clock.advance(1s);
    expectIdle();
}

TEST_F(FocusAwakeStoreTest, pauseKeepsTheCeilingOfTheTimeLeftAndResumeRunsThatLong)
{
    store.startFocusTimer(2);
    // 120 s - 29.8 s = 90.2 s left.
    clock.advance(29800ms);
    store.pauseFocusTimer();
    EXPECT_EQ(store.remainingSeconds(), 91);
    EXPECT_TRUE(store.isTimerPaused());
    EXPECT_FALSE(store.isTimerRunning());
    EXPECT_EQ(scheduler.pendingCount(), 0);

    // Paused time does not count.
    clock.advance(1h);
    EXPECT_EQ(store.remainingSeconds(), 91);

    store.resumeFocusTimer();
    EXPECT_TRUE(store.isTimerRunning());
    EXPECT_FALSE(store.isTimerPaused());
    clock.advance(90s);
    EXPECT_EQ(store.remainingSeconds(), 1);
    clock.advance(1s);
    expectIdle();
}

TEST_F(FocusAwakeStoreTest, pauseWithNothingLeftGoesIdle)
{
    store.startFocusTimer(1);
    clock.setWallTime(clock.wallNow().addSecs(60));
    store.pauseFocusTimer();
    expectIdle();
}

TEST_F(FocusAwakeStoreTest, operationsThatDoNothingTable)
{
    struct Row {
        const char *tag;
        std::function<void(FocusAwakeStore &)> prepare;
        std::function<void(FocusAwakeStore &)> act;
    } rows[] = {
        {"pause while idle", [](FocusAwakeStore &) {}, [](FocusAwakeStore &s) { s.pauseFocusTimer(); }},
        {"resume while idle", [](FocusAwakeStore &) {}, [](FocusAwakeStore &s) { s.resumeFocusTimer(); }},
        {"pause while paused", [](FocusAwakeStore &s) { s.startFocusTimer(3); s.pauseFocusTimer(); },
         [](FocusAwakeStore &s) { s.pauseFocusTimer(); }},
        {"keep-awake off while off", [](FocusAwakeStore &) {}, [](FocusAwakeStore &s) { s.setKeepAwake(false); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ManualClock clock;
        Scheduler scheduler(clock);
        FakeSleepInhibitor inhibitor;
        FocusAwakeStore store(scheduler, inhibitor);
        row.prepare(store);
        const auto before = std::make_tuple(store.isTimerRunning(), store.isTimerPaused(), store.remainingSeconds(),
                                            store.keepAwake(), scheduler.pendingCount());
        QSignalSpy running(&store, &FocusAwakeStore::isTimerRunningChanged);
        QSignalSpy paused(&store, &FocusAwakeStore::isTimerPausedChanged);
        QSignalSpy remaining(&store, &FocusAwakeStore::remainingSecondsChanged);
        row.act(store);
        EXPECT_EQ(std::make_tuple(store.isTimerRunning(), store.isTimerPaused(), store.remainingSeconds(),
                                  store.keepAwake(), scheduler.pendingCount()),
                  before);
        EXPECT_EQ(running.count() + paused.count() + remaining.count(), 0);
        EXPECT_TRUE(inhibitor.reasons.isEmpty());
    }
}

TEST_F(FocusAwakeStoreTest, stopWhilePausedReturnsToIdle)
{
    store.startFocusTimer(3);
    clock.advance(5s);
    store.pauseFocusTimer();
    store.stopFocusTimer();
    expectIdle();
}

TEST_F(FocusAwakeStoreTest, restartingReplacesTheRunningCountdown)
{
    store.startFocusTimer(10);
    clock.advance(1500ms);
    store.startFocusTimer(2);
    EXPECT_EQ(store.remainingSeconds(), 120);
    EXPECT_EQ(scheduler.pendingCount(), 1) << "one countdown task at a time";
    clock.advance(120s);
    expectIdle();
}

TEST_F(FocusAwakeStoreTest, resumeWhileRunningRestartsFromTheShownTimeAgainstANewDeadline)
{
    store.startFocusTimer(1);
    clock.advance(10500ms);  // last tick at 10 s showed 50
    store.resumeFocusTimer();
    EXPECT_EQ(store.remainingSeconds(), 50);
    clock.advance(49s);
    EXPECT_EQ(store.remainingSeconds(), 1);
    clock.advance(1s);
    expectIdle();
}

TEST_F(FocusAwakeStoreTest, reachingZeroLeavesKeepAwakeAlone)
{
    store.setKeepAwake(true);
    store.startFocusTimer(1);
    clock.advance(60s);
    expectIdle();
    EXPECT_TRUE(store.keepAwake());
    EXPECT_EQ(inhibitor.held.size(), 1);
}

TEST_F(FocusAwakeStoreTest, keepAwakeHoldsOneInhibitorWithTheReasonAndReleasesIt)
{
    QSignalSpy spy(&store, &FocusAwakeStore::keepAwakeChanged);
    store.setKeepAwake(true);
    store.setKeepAwake(true);
    EXPECT_EQ(inhibitor.reasons, QStringList{u"Keep Awake enabled in Brimlet"_s});
    EXPECT_EQ(inhibitor.held.size(), 1);
    EXPECT_EQ(spy.count(), 1);
    store.setKeepAwake(false);
    EXPECT_TRUE(inhibitor.held.isEmpty());
    EXPECT_EQ(inhibitor.releases.size(), 1);
    EXPECT_FALSE(store.hasKeepAwakeHold());
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(FocusAwakeStoreTest, aRefusedHoldTurnsKeepAwakeBackOff)
{
    store.setKeepAwake(true);
    const quint64 first = inhibitor.lastToken;
    EXPECT_EQ(store.keepAwakeMessage(), u"");
    QSignalSpy spy(&store, &FocusAwakeStore::keepAwakeChanged);
    inhibitor.fail(first, u"no inhibitor answered"_s);
    EXPECT_FALSE(store.keepAwake()) << "the switch must not claim a hold the system refused";
    EXPECT_FALSE(store.hasKeepAwakeHold());
    // The island says why, not only the terminal.
    EXPECT_EQ(store.keepAwakeMessage(), u"Keep Awake turned off: the system did not hold off sleep (no inhibitor answered)."_s);
    EXPECT_EQ(spy.count(), 1);

    // A failure of an older hold does not end a newer one; switching on again clears the reason.
    store.setKeepAwake(true);
    EXPECT_EQ(store.keepAwakeMessage(), u"");
    inhibitor.fail(first);
    EXPECT_TRUE(store.keepAwake());
    EXPECT_TRUE(store.hasKeepAwakeHold());
    EXPECT_EQ(store.keepAwakeMessage(), u"");
}
