#include "ManualClock.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

TEST(Scheduler, oneShotRunsWhenDueAndNotBefore)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    int runs = 0;
    auto task = scheduler.after(2s, [&] { ++runs; });
    clock.advance(1999ms);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(task.isActive());
    clock.advance(1ms);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(task.isActive());
    clock.advance(10s);
    EXPECT_EQ(runs, 1);
}

TEST(Scheduler, tasksRunInDueOrderThenInAddedOrderWithNowAtTheirDueInstant)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    const Instant start = clock.now();
    std::vector<std::pair<char, Duration>> seen;
    auto c = scheduler.after(3s, [&] { seen.push_back({'c', clock.now() - start}); });
    auto a = scheduler.after(1s, [&] { seen.push_back({'a', clock.now() - start}); });
    auto b = scheduler.after(1s, [&] { seen.push_back({'b', clock.now() - start}); });
    clock.advance(5s);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair('a', Duration(1s)));
    EXPECT_EQ(seen[1], std::make_pair('b', Duration(1s)));
    EXPECT_EQ(seen[2], std::make_pair('c', Duration(3s)));
    EXPECT_EQ(clock.now() - start, Duration(5s));
}

TEST(Scheduler, cancelledAndDroppedHandlesNeverRun)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    int runs = 0;
    auto kept = scheduler.after(1s, [&] { ++runs; });
    kept.cancel();
    {
        auto dropped = scheduler.after(1s, [&] { ++runs; });
    }
    auto replaced = scheduler.after(1s, [&] { runs += 100; });
    replaced = scheduler.after(2s, [&] { runs += 10; });  // a newer request replaces the older
    clock.advance(5s);
    EXPECT_EQ(runs, 10);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST(Scheduler, repeatingTaskKeepsItsCadenceAndMayCancelItself)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    int runs = 0;
    ScheduledTask task;
    task = scheduler.every(3s, [&] {
        if (++runs == 4)
            task.cancel();
    });
    clock.advance(2s);
    EXPECT_EQ(runs, 0);
    clock.advance(7s);  // 3 s, 6 s, 9 s
    EXPECT_EQ(runs, 3);
    clock.advance(30s);
    EXPECT_EQ(runs, 4);
}

TEST(Scheduler, workScheduledFromATaskRunsWithinTheSameAdvanceWhenDue)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    std::vector<int> order;
    ScheduledTask inner;
    auto outer = scheduler.after(1s, [&] {
        order.push_back(1);
        inner = scheduler.after(0s, [&] { order.push_back(2); });
    });
    clock.advance(1s);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Scheduler, manualWallClockFollowsMonotonicTime)
{
    ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
    clock.advance(90min);
    EXPECT_EQ(clock.wallNow(), QDateTime(QDate(2026, 3, 1), QTime(13, 30), Qt::UTC));
}

TEST(Scheduler, systemClockFiresThroughTheEventLoop)
{
    Scheduler scheduler(SystemClock::shared());
    bool ran = false;
    auto task = scheduler.after(1ms, [&] { ran = true; });
    EXPECT_TRUE(waitUntil([&] { return ran; }, 5000));
}

namespace {
// A clock that leaves its schedulers to Qt's timers, as the system clock does, at a set instant.
class StillRealClock final : public Clock {
public:
    Instant at{};
    Instant now() const override { return at; }
    QDateTime wallNow() const override { return {}; }
};
} // namespace

TEST(Scheduler, onARealClockRepetitionsOfWholeSecondsShareTheirWakeUps)
{
    StillRealClock clock;
    Scheduler scheduler(clock);
    struct Row {
        Instant startedAt;
        Duration interval;
        Instant firstDue;
    } rows[] = {
        {12300ms, 1s, 14s},         // 13.3 s, then the next whole second
        {12700ms, 2s, 15s},         // 14.7 s: due with the one-second task's third run
        {12000ms, 5s, 17s},         // already on a whole second
        {12300ms, 1500ms, 13800ms}, // not whole seconds: unchanged
        {12300ms, 600ms, 12900ms},
    };
    for (const Row &row : rows) {
        clock.at = row.startedAt;
        ScheduledTask task = scheduler.every(row.interval, [] {});
        EXPECT_EQ(scheduler.nextDue(), std::optional<Instant>(row.firstDue)) << row.startedAt.count();
    }
    ManualClock manual;
    Scheduler driven(manual);
    manual.advance(300ms);
    ScheduledTask task = driven.every(1s, [] {});
    EXPECT_EQ(driven.nextDue(), std::optional<Instant>(manual.now() + 1s)) << "a manual clock keeps exact intervals";
}
