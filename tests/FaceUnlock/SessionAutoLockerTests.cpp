#include "BrimletSettings.h"
#include "DefaultsStore.h"
#include "FakeCredentialVault.h"
#include "FakeKeyEventSink.h"
#include "FakeLockStateSource.h"
#include "ManualClock.h"
#include "PasswordUnlockController.h"
#include "SessionAutoLocker.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct AutoLockFixture : ::testing::Test {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeCredentialVault vault;
    FakeKeyEventSink keys;
    FakeLockStateSource lockState;
    PasswordUnlockController controller{vault, keys, lockState, clock};

    void unlockWithActivityAgo(Duration ago)
    {
        vault.setUnlocked(true, clock.wallNow().addMSecs(-std::chrono::duration_cast<std::chrono::milliseconds>(ago).count()));
        controller.refreshCredentialStatus();
    }
};

} // namespace

TEST_F(AutoLockFixture, expiresAtThePeriodOnTheNextCheck)
{
    struct Row {
        const char *tag;
        AutoLockInterval interval;
        Duration activityAgo;
        bool locks;
    } rows[] = {
        {"seven days, just under", AutoLockInterval::sevenDays, std::chrono::days(7) - 1s, false},
        {"seven days exactly", AutoLockInterval::sevenDays, std::chrono::days(7), true},
        {"fourteen days", AutoLockInterval::fourteenDays, std::chrono::days(14), true},
        {"thirty days, one day short", AutoLockInterval::thirtyDays, std::chrono::days(29), false},
        {"never", AutoLockInterval::never, std::chrono::days(4000), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        settings.setAutoLockInterval(row.interval);
        unlockWithActivityAgo(row.activityAgo);
        const int locks = vault.lockCount();
        SessionAutoLocker locker(controller, vault, settings, lockState, scheduler);
        EXPECT_EQ(vault.lockCount() - locks, row.locks ? 1 : 0);
        EXPECT_EQ(controller.isSessionUnlocked(), !row.locks);
    }
}

TEST_F(AutoLockFixture, aLockedSessionIsLeftAlone)
{
    vault.setUnlocked(false, clock.wallNow().addYears(-1));
    SessionAutoLocker locker(controller, vault, settings, lockState, scheduler);
    EXPECT_EQ(vault.lockCount(), 0);
}

TEST_F(AutoLockFixture, timerAndWakeCheckAndTheIntervalAppliesAtTheNextCheck)
{
    settings.setAutoLockInterval(AutoLockInterval::thirtyDays);
    unlockWithActivityAgo(std::chrono::days(8));
    SessionAutoLocker locker(controller, vault, settings, lockState, scheduler);
    settings.setAutoLockInterval(AutoLockInterval::sevenDays);
    EXPECT_EQ(vault.lockCount(), 0) << "a changed interval waits for the next check";
    clock.advance(299s);
    EXPECT_EQ(vault.lockCount(), 0);
    clock.advance(1s);
    EXPECT_EQ(vault.lockCount(), 1);

    // A wake after the period locks at once, between two timer ticks.
    clock.advance(150s);
    unlockWithActivityAgo(0s);
    locker.evaluate();
    clock.advance(std::chrono::days(7) - 1s);
    EXPECT_EQ(vault.lockCount(), 1);
    clock.advance(1s);
    Q_EMIT lockState.didWake();
    EXPECT_EQ(vault.lockCount(), 2);
}

TEST_F(AutoLockFixture, inactivityIsMeasuredOnTheMonotonicClock)
{
    settings.setAutoLockInterval(AutoLockInterval::sevenDays);
    unlockWithActivityAgo(0s);
    SessionAutoLocker locker(controller, vault, settings, lockState, scheduler);
    // Setting the wall clock back a year neither extends nor resets the period.
    clock.setWallTime(clock.wallNow().addYears(-1));
    clock.advance(std::chrono::days(7));
    EXPECT_EQ(vault.lockCount(), 1);
    EXPECT_FALSE(controller.isSessionUnlocked());
}

TEST_F(AutoLockFixture, expiryWhileTheControllerAlreadyShowsLockedStillDropsTheKey)
{
    settings.setAutoLockInterval(AutoLockInterval::sevenDays);
    unlockWithActivityAgo(std::chrono::days(8));
    controller.setIsSessionUnlocked(false);
    int changes = 0;
    QObject::connect(&controller, &PasswordUnlockController::isSessionUnlockedChanged, [&] { ++changes; });
    SessionAutoLocker locker(controller, vault, settings, lockState, scheduler);
    EXPECT_EQ(vault.lockCount(), 1);
    EXPECT_EQ(changes, 0);
}
