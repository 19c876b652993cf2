#include "BrimletProcessSettings.h"
#include "ScreenLocker.h"
#include "CompositorLockProbe.h"
#include "FakeCredentialVault.h"
#include "KwinFakeInputKeyEventSink.h"
#include "LogindLockStateSource.h"
#include "ManualClock.h"
#include "PasswordUnlockController.h"
#include "TestWait.h"
#include "TimedKeyEventSink.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

using namespace Qt::StringLiterals;

// KDE's lock screen in a virtual kwin_wayland, typed into through the real path (the session
// controller with the authoritative check, KWin's fake input, logind's hint and KWin's screen
// saver). These run only under run-with-kwin.sh: KWin on a private session bus as an ordinary
// account, its locker checking a test password through libpam-wrapper that counts refused attempts,
// a logind stand-in on a private system bus.

namespace {

struct Kwin : ::testing::Test {
    void SetUp() override
    {
        if (qEnvironmentVariable("BRIMLET_KWIN") != u"1")
            GTEST_SKIP() << "needs the session of run-with-kwin.sh";
        // The desktop judges the calling process: it carries brimlet's own settings.
        ASSERT_TRUE(applyBrimletProcessSettings());
        // KWin checks the test password through the PAM wrapper: the test's own exception.
        ScreenLockers::acceptTestPamWrapper(qEnvironmentVariable("BRIMLET_PAM_WRAPPER"),
                                            qEnvironmentVariable("BRIMLET_LOCKER_PAM_DIR"));
        probe = std::make_unique<CompositorLockProbe>(QDBusConnection::sessionBus(), CompositorLockProbe::kwin());
        lockState = std::make_unique<LogindLockStateSource>(QDBusConnection::systemBus(), QDBusConnection::sessionBus(),
                                                            probe.get(), Scheduler::shared());
        ASSERT_TRUE(waitUntil([&] { return lockState->isActiveWaylandSession(); }))
            << "logind's stand-in did not report the active Wayland session";
        const QByteArray display = qgetenv("WAYLAND_DISPLAY");
        keys = std::make_unique<KwinFakeInputKeyEventSink>(
            display, [display] { return KwinFakeInputKeyEventSink::kwinKeymap(display); });
        ASSERT_TRUE(keys->mayPostInput()) << "KWin did not offer its fake input to the test program";
        vault.setUnlocked(true);
        timedKeys = std::make_unique<TimedKeyEventSink>(*keys);
        controller = std::make_unique<PasswordUnlockController>(vault, *timedKeys, *lockState, clock);
    }

    void TearDown() override
    {
        if (lockState && lockState->isScreenLocked()) {
            // A controller of its own: the test's may have stopped typing into this lock.
            controller = std::make_unique<PasswordUnlockController>(vault, *timedKeys, *lockState, clock);
            inject(qgetenv("BRIMLET_LOCKER_PASSWORD"));
            waitUntil([&] { return !lockState->isScreenLocked(); }, 10000);
        }
        controller.reset();
        timedKeys.reset();
        keys.reset();
        lockState.reset();
        probe.reset();
        ScreenLockers::acceptTestPamWrapper({}, {});
    }

    std::pair<bool, QString> inject(const QByteArray &password)
    {
        vault.setPassword(password);
        std::optional<bool> result;
        controller->injectStoredPassword(true, [&](bool ok) { result = ok; });
        waitUntil([&] { return result.has_value(); }, 60000);
        return {result.value_or(false), controller->statusMessage()};
    }

    // The attempts the test PAM refused so far.
    static int failedAttempts()
    {
        QFile log(qEnvironmentVariable("BRIMLET_PAM_FAILURES"));
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : -1;
    }

    void lock()
    {
        QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
            u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s, u"org.freedesktop.ScreenSaver"_s,
            u"Lock"_s));
        ASSERT_TRUE(waitUntil([&] { return lockState->isScreenLocked() && lockState->lockerHoldingScreen(); }, 15000))
            << "KWin did not lock";
    }

    ManualClock clock;
    FakeCredentialVault vault;
    std::unique_ptr<CompositorLockProbe> probe;
    std::unique_ptr<LogindLockStateSource> lockState;
    std::unique_ptr<KwinFakeInputKeyEventSink> keys;
    std::unique_ptr<TimedKeyEventSink> timedKeys;
    std::unique_ptr<PasswordUnlockController> controller;
};

} // namespace

TEST_F(Kwin, rightPasswordUnlocksAndNothingIsTypedWhileUnlocked)
{
    const auto [typedUnlocked, refusal] = inject(qgetenv("BRIMLET_LOCKER_PASSWORD"));
    EXPECT_FALSE(typedUnlocked);
    EXPECT_EQ(refusal, u"Skipped: no screen locker holds the screen and keyboard."_s);

    lock();
    const int failuresBefore = failedAttempts();
    timedKeys->restart();
    auto [typed, status] = inject(qgetenv("BRIMLET_LOCKER_PASSWORD"));
    // No wake key: the first key waits for the greeter's password field.
    std::printf("KWin: first key %lld ms after the typing began\n", timedKeys->firstKeyMs());
    if (!typed && status.contains(u"did not answer in time"_s)) {
        // The greeter starts its password check at the first key it gets (LockScreenUi.qml: the
        // field's text makes the interface visible, which calls tryUnlock) and drops a Return that
        // comes before the check asks for the password, which a loaded machine can delay past the
        // typing. Nothing outside the greeter shows it; it costs no refusal and no failed attempt,
        // and face unlock's next try types again.
        std::printf("KWin: the first try went unanswered; typing again\n");
        EXPECT_FALSE(controller->storedPasswordRefused());
        std::tie(typed, status) = inject(qgetenv("BRIMLET_LOCKER_PASSWORD"));
    }
    EXPECT_TRUE(typed) << qPrintable(status);
    EXPECT_TRUE(waitUntil([&] { return !lockState->isScreenLocked(); }, 10000));
    EXPECT_EQ(failedAttempts() - failuresBefore, 0) << "failed attempts at the test PAM";
}

// KWin reports the greeter's field as taking text all along (while it checks, and after a failure):
// nothing outside the greeter shows that its check ended. A wrong password costs its one failed
// attempt, and the stay-locked is reported as unanswered, not remembered as a refusal. A try whose
// Return the greeter dropped (see above) costs nothing, and the next try is checked.
TEST_F(Kwin, wrongPasswordCostsOneFailedAttemptAndIsNotTakenForARefusal)
{
    lock();
    const int failuresBefore = failedAttempts();
    ASSERT_GE(failuresBefore, 0) << "the test PAM counts no failed attempts";
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const auto [typed, status] = inject("not-the-password");
        EXPECT_FALSE(typed);
        EXPECT_TRUE(status.contains(u"the KDE screen locker did not answer in time"_s)) << qPrintable(status);
        EXPECT_FALSE(controller->storedPasswordRefused());
        EXPECT_TRUE(lockState->isScreenLocked());
        ASSERT_LE(failedAttempts() - failuresBefore, 1) << "failed attempts at the test PAM";
        if (failedAttempts() - failuresBefore == 1)
            break;
        std::printf("KWin: the greeter dropped try %d unchecked; typing again\n", attempt);
    }
    EXPECT_EQ(failedAttempts() - failuresBefore, 1) << "failed attempts at the test PAM";
    std::printf("KWin: wrong password, %d failed attempt(s) at the test PAM\n", failedAttempts() - failuresBefore);
}
