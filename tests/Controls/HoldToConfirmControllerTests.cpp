#include "HoldToConfirmController.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

TEST(HoldToConfirmController, confirmsOnlyAFullSteadyHoldAndOnlyOnce)
{
    struct Row {
        const char *tag;
        std::function<void(HoldToConfirmController &, ManualClock &)> gesture;
        int confirmations;
    };
    const Row rows[] = {
        {"full hold", [](auto &c, auto &clock) { c.press({0, 0}); clock.advance(3s); }, 1},
        {"held far longer", [](auto &c, auto &clock) { c.press({0, 0}); clock.advance(30s); c.release(); }, 1},
        {"released just before the end",
         [](auto &c, auto &clock) { c.press({0, 0}); clock.advance(2999ms); c.release(); clock.advance(5s); }, 0},
        {"drifts within 10 points",
         [](auto &c, auto &clock) { c.press({5, 5}); c.move({11, 13}); clock.advance(3s); }, 1},
        {"drifts beyond 10 points",
         [](auto &c, auto &clock) { c.press({5, 5}); clock.advance(1s); c.move({16, 5}); clock.advance(5s); }, 0},
        {"two holds",
         [](auto &c, auto &clock) { c.press({0, 0}); clock.advance(3s); c.release(); c.press({0, 0}); clock.advance(3s); }, 2},
        {"a second press while held starts nothing new",
         [](auto &c, auto &clock) { c.press({0, 0}); clock.advance(2s); c.press({0, 0}); clock.advance(1s); clock.advance(3s); }, 1},
        {"released then held again restarts the hold",
         [](auto &c, auto &clock) { c.press({0, 0}); clock.advance(2s); c.release(); c.press({0, 0}); clock.advance(2s); }, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ManualClock clock;
        Scheduler scheduler(clock);
        HoldToConfirmController controller(scheduler);
        controller.setHoldDuration(3.0);
        QSignalSpy confirmed(&controller, &HoldToConfirmController::confirmed);
        row.gesture(controller, clock);
        EXPECT_EQ(confirmed.count(), row.confirmations);
    }
}

TEST(HoldToConfirmController, barFillsOverTheHoldAndDrainsQuickly)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    HoldToConfirmController controller(scheduler);
    controller.setHoldDuration(3.0);

    controller.press({0, 0});
    EXPECT_TRUE(controller.isPressing());
    EXPECT_EQ(controller.fillTarget(), 1.0);
    EXPECT_EQ(controller.fillAnimationDuration(), 3000);

    // Completing the hold ends the press: the bar drains although the pointer is still down.
    clock.advance(3s);
    EXPECT_FALSE(controller.isPressing());
    EXPECT_EQ(controller.fillTarget(), 0.0);
    EXPECT_EQ(controller.fillAnimationDuration(), HoldToConfirmController::drainDuration);
    controller.release();
    EXPECT_EQ(scheduler.pendingCount(), 0);
}
