#include "NotificationGlowManager.h"

#include "DefaultsStore.h"
#include "FakeNotificationWatcher.h"
#include "ManualClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

class NotificationGlowManagerTest : public testing::Test {
protected:
    std::unique_ptr<NotificationGlowManager> makeManager()
    {
        auto manager = std::make_unique<NotificationGlowManager>(scheduler, defaults, watcher);
        manager->ensureWindowVisibleForGlow = [this] { ++windowRequests; };
        return manager;
    }

    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    FakeNotificationWatcher watcher;
    int windowRequests = 0;
};

} // namespace

TEST_F(NotificationGlowManagerTest, deliveriesCloserThanTheDebounceGiveOneGlow)
{
    struct Row {
        const char *tag;
        Duration gap;
        int glows;
    };
    const Row rows[] = {{"1.0 s apart", 1000ms, 1}, {"exactly 1.2 s apart", 1200ms, 1}, {"1.3 s apart", 1300ms, 2}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        auto manager = makeManager();
        windowRequests = 0;
        int starts = 0;
        QObject::connect(manager.get(), &NotificationGlowManager::glowStartTimeChanged, [&] { ++starts; });
        watcher.deliver();
        clock.advance(row.gap);
        watcher.deliver();
        EXPECT_EQ(starts, row.glows);
        EXPECT_EQ(windowRequests, row.glows);
        // The last accepted delivery restarts the full five seconds.
        const Duration sinceLast = row.glows == 2 ? 0ms : row.gap;
        clock.advance(5s - sinceLast - 1ms);
        EXPECT_TRUE(manager->isGlowActive());
        clock.advance(1ms);
        EXPECT_FALSE(manager->isGlowActive());
        clock.advance(10s);  // clear the debounce for the next row
    }
}

TEST_F(NotificationGlowManagerTest, continuousGlowOutlivesTriggersAndTurningItOffWaitsForARunningTrigger)
{
    auto manager = makeManager();
    manager->setContinuousGlow(true);
    EXPECT_EQ(defaults.boolean(NotificationGlowManager::continuousGlowKey), true);
    EXPECT_TRUE(manager->isGlowActive());
    manager->triggerGlow(QColor(Qt::magenta), 2.0);
    EXPECT_EQ(manager->glowColor(), QColor(Qt::magenta));
    clock.advance(2s);
    EXPECT_TRUE(manager->isGlowActive());  // the timer fired, the option holds it

    manager->triggerGlow(QColor(Qt::cyan), 5.0);
    manager->setContinuousGlow(false);
    EXPECT_TRUE(manager->isGlowActive());  // the triggered glow runs out first
    clock.advance(5s);
    EXPECT_FALSE(manager->isGlowActive());

    manager->setContinuousGlow(true);
    manager->setContinuousGlow(false);
    EXPECT_FALSE(manager->isGlowActive());  // no trigger running: off at once
    EXPECT_EQ(defaults.boolean(NotificationGlowManager::continuousGlowKey), false);
}

TEST_F(NotificationGlowManagerTest, storedContinuousGlowIsOnFromTheStartWithoutAskingForTheWindow)
{
    defaults.setBool(NotificationGlowManager::continuousGlowKey, true);
    auto manager = makeManager();
    EXPECT_TRUE(manager->isGlowActive());
    EXPECT_TRUE(manager->isContinuousGlow());
    EXPECT_EQ(windowRequests, 0);
}

TEST_F(NotificationGlowManagerTest, healthCheckRestartsADeadWatcherEvery12s)
{
    watcher.failNextStart();
    // The failed start prints the one line on standard output.
    char buffer[512] = {};
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    FILE *capture = std::tmpfile();
    dup2(fileno(capture), STDOUT_FILENO);
    auto manager = makeManager();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::rewind(capture);
    const size_t read = std::fread(buffer, 1, sizeof buffer - 1, capture);
    std::fclose(capture);
    EXPECT_EQ(std::string(buffer, read),
              "NotificationGlowManager: Failed to start log stream: No such file or directory\n");

    EXPECT_EQ(watcher.startCount(), 1);
    EXPECT_FALSE(watcher.isRunning());
    clock.advance(12s);
    EXPECT_EQ(watcher.startCount(), 2);
    EXPECT_TRUE(watcher.isRunning());
    clock.advance(12s);
    EXPECT_EQ(watcher.startCount(), 2);  // a live watcher is left alone
    watcher.die();
    clock.advance(11s);
    EXPECT_EQ(watcher.startCount(), 2);
    clock.advance(1s);
    EXPECT_EQ(watcher.startCount(), 3);
    watcher.deliver();
    EXPECT_TRUE(manager->isGlowActive());
}
