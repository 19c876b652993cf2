#include "FakeCredentialVault.h"
#include "FakeKeyEventSink.h"
#include "FakeLockStateSource.h"
#include "ManualClock.h"
#include "PasswordUnlockController.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The account's password check: accepts `accountPassword` alone, and counts its checks.
struct AccountCheck {
    QByteArray accountPassword = "not the stored one";
    std::optional<QString> unavailable;
    int checks = 0;

    PasswordUnlockController::PasswordCheck check()
    {
        return [this](const SecretBuffer &password) -> PamConversation::Result {
            ++checks;
            if (unavailable)
                return {PamConversation::Outcome::unavailable, *unavailable};
            const bool right = password.view() == std::string_view(accountPassword.constData(), accountPassword.size());
            return {right ? PamConversation::Outcome::accepted : PamConversation::Outcome::rejected, {}};
        };
    }
};

struct POCFixture : ::testing::Test {
    ManualClock clock;
    FakeCredentialVault vault;
    FakeKeyEventSink keys;
    FakeLockStateSource lockState;
    AccountCheck account;

    std::unique_ptr<PasswordUnlockController> make()
    {
        auto controller = std::make_unique<PasswordUnlockController>(vault, keys, lockState, clock);
        // Typing runs inline and never sleeps; its answer still arrives through the event loop.
        controller->setTypingEnvironment([](Duration) {}, [](std::function<void()> work) { work(); });
        controller->setPasswordCheck(account.check());
        return controller;
    }

    // The locker takes the password: it lets go of the screen once Return is released.
    void lockerAcceptsThePassword()
    {
        keys.onEvent = [this](int) {
            if (keys.events().last() == u"return↑")
                lockState.setLockedSilently(false);
        };
    }

    std::optional<bool> inject(PasswordUnlockController &controller)
    {
        std::optional<bool> result;
        controller.injectStoredPassword(true, [&](bool ok) { result = ok; });
        QCoreApplication::processEvents();
        return result;
    }
};

} // namespace

TEST_F(POCFixture, creationReadsTheCurrentStatus)
{
    vault.setUnlocked(true);
    vault.setHasPassword(false);
    keys.setMayPostInput(false);
    const auto controller = make();
    EXPECT_FALSE(controller->accessibilityGranted());
    EXPECT_FALSE(controller->hasStoredPassword());
    EXPECT_TRUE(controller->isSessionUnlocked());
    EXPECT_TRUE(controller->sessionError().isNull());
    EXPECT_EQ(controller->statusMessage(), u"Idle");

    // Refreshing leaves the stale permission flag alone.
    keys.setMayPostInput(true);
    vault.setHasPassword(true);
    vault.setUnlocked(false);
    controller->refreshCredentialStatus();
    EXPECT_FALSE(controller->accessibilityGranted());
    EXPECT_TRUE(controller->hasStoredPassword());
    EXPECT_FALSE(controller->isSessionUnlocked());
}

TEST_F(POCFixture, preconditionsStopTypingWithTheirTexts)
{
    struct Row {
        const char *tag;
        bool mayPost, sessionUnlocked, screenLocked;
        const char *status;
        // The active X11 session's display (empty: none is) and the one keys are typed into.
        QString sessionDisplay = u":0"_s;
        QString typedDisplay = u":0"_s;
    } rows[] = {
        {"no input permission", false, true, true,
         "Typing unavailable — Brimlet needs an X11 session with the XTEST extension."},
        {"session locked", true, false, true, "Session locked — authenticate with your account password first."},
        {"screen not locked", true, true, false, "Skipped: no screen locker holds the screen and keyboard."},
        {"locked, but not the active X11 session", true, true, true,
         "Skipped: this session is not the active X11 session on the display Brimlet types into.", QString()},
        {"locked, but keys would go to another display", true, true, true,
         "Skipped: this session is not the active X11 session on the display Brimlet types into.", u":0"_s, u":1"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        keys.setMayPostInput(row.mayPost);
        keys.setDisplayName(row.typedDisplay);
        vault.setUnlocked(row.sessionUnlocked);
        lockState.setLockedSilently(row.screenLocked);
        lockState.setActiveX11Display(row.sessionDisplay);
        const auto controller = make();
        EXPECT_EQ(inject(*controller), false);
        EXPECT_EQ(controller->statusMessage(), QString::fromUtf8(row.status));
        EXPECT_EQ(vault.readCount(), 0);
        EXPECT_TRUE(keys.events().isEmpty());
    }
}

TEST_F(POCFixture, typesTheStoredPasswordAndReportsTheTime)
{
    vault.setUnlocked(true);
    vault.setPassword(QByteArray("pässwörd"));
    lockState.setLockedSilently(true);
    lockerAcceptsThePassword();
    const auto controller = make();
    EXPECT_EQ(inject(*controller), true);
    EXPECT_EQ(keys.typed(), QString::fromUtf8("pässwörd"));
    EXPECT_TRUE(controller->statusMessage().startsWith(u"Injected stored password + Return at "));
    // The time of day to the second (the clock starts at 9:00:00).
    EXPECT_TRUE(controller->statusMessage().contains(u"9:00:00"_s)) << controller->statusMessage().toStdString();
}

TEST_F(POCFixture, nothingIsTypedWithoutALockerThatTakesTyping)
{
    struct Row {
        const char *tag;
        std::optional<ScreenLocker> locker;
        const char *status;
    } rows[] = {
        // A lock reported by the session manager after the locker died, an ordinary window
        // grabbing the keyboard, an open menu: the probe finds no locker in each.
        {"locked, and no known locker on screen", std::nullopt,
         "Skipped: the screen is locked by a screen locker Brimlet cannot type into."},
        {"a locker that cannot be typed into", ScreenLockers::byProcessName(u"light-locker"),
         "Skipped: light-locker shows the display manager's login screen on another display, where Brimlet cannot "
         "type."},
        {"a locker whose password field cannot be seen", ScreenLockers::byProcessName(u"cinnamon-screen"),
         "Skipped: Brimlet cannot see when the password field of the Cinnamon screen saver is ready, so it types "
         "nothing there."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        vault.setUnlocked(true);
        lockState.setLockedSilently(true);
        lockState.setLocker(row.locker);
        const auto controller = make();
        EXPECT_EQ(inject(*controller), false);
        EXPECT_EQ(controller->statusMessage(), QString::fromUtf8(row.status));
        EXPECT_EQ(vault.readCount(), 0) << "the password is not even read";
        EXPECT_TRUE(keys.events().isEmpty());
    }
}

TEST_F(POCFixture, aRefusedPasswordIsNeverTypedAgainUntilStoredAnew)
{
    vault.setUnlocked(true);
    lockState.setLockedSilently(true);
    const auto controller = make();
    int refusedChanges = 0;
    QObject::connect(controller.get(), &PasswordUnlockController::storedPasswordRefusedChanged, [&] { ++refusedChanges; });
    EXPECT_EQ(inject(*controller), false);
    EXPECT_EQ(keys.typed(), u"hunter2"_s);
    EXPECT_EQ(controller->statusMessage(),
              u"Injection failed: test-locker stayed locked: it did not accept the stored password, which the "
              "account's password check refuses too. Brimlet will not type it again until you store your current "
              "password on the Password page."_s);
    EXPECT_TRUE(controller->storedPasswordRefused());
    EXPECT_EQ(refusedChanges, 1);

    // Every later attempt (a wake, a key press, another face) ends before a key or a read.
    const int reads = vault.readCount();
    const qsizetype events = keys.events().size();
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(inject(*controller), false);
        EXPECT_EQ(controller->statusMessage(), u"Skipped: "_s + PasswordUnlockController::refusedPasswordText());
    }
    EXPECT_EQ(vault.readCount(), reads);
    EXPECT_EQ(keys.events().size(), events);

    // Stored anew (even the same password: the account's may have been changed back), it is typed.
    vault.setPassword("hunter2");
    controller->refreshCredentialStatus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller->storedPasswordRefused());
    EXPECT_EQ(refusedChanges, 2);
    lockerAcceptsThePassword();
    EXPECT_EQ(inject(*controller), true);
    EXPECT_EQ(keys.typed(), u"hunter2hunter2"_s);
}

TEST_F(POCFixture, aKeyringThatAnswersLateHoldsNothingAndANewPasswordIsTypedAtTheFirstTry)
{
    vault.setUnlocked(true);
    lockState.setLockedSilently(true);
    std::vector<std::thread> threads;
    PasswordUnlockController controller(vault, keys, lockState, clock);
    controller.setTypingEnvironment([](Duration) {}, [&](std::function<void()> work) { threads.emplace_back(std::move(work)); });
    controller.setPasswordCheck(account.check());
    const auto waitFor = [](const std::function<bool()> &reached) {
        while (!reached())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    std::optional<bool> result;
    const auto inject = [&] {
        result.reset();
        controller.injectStoredPassword(true, [&](bool ok) { result = ok; });
    };
    inject();
    waitFor([&] { return result.has_value(); });
    ASSERT_TRUE(controller.storedPasswordRefused());

    // The keyring stops answering; meanwhile the account's new password is stored.
    std::promise<void> answer;
    const std::shared_future<void> answered = answer.get_future().share();
    // (A read on the main thread is counted and let through, so that the test fails rather than hangs.)
    vault.stampGate = [answered] {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            answered.wait();
    };
    vault.setPassword("hunter3");
    controller.refreshCredentialStatus();
    EXPECT_TRUE(controller.storedPasswordRefused()) << "the last known answer until the keyring answers";
    lockerAcceptsThePassword();
    inject();
    EXPECT_FALSE(result) << "the typing waits for the keyring, the caller does not";
    EXPECT_EQ(keys.typed(), u"hunter2"_s);

    answer.set_value();
    waitFor([&] { return result.has_value(); });
    EXPECT_EQ(result, true) << qPrintable(controller.statusMessage());
    EXPECT_EQ(keys.typed(), u"hunter2hunter3"_s) << "the first try after the store typed the new password";
    EXPECT_FALSE(controller.storedPasswordRefused());
    EXPECT_EQ(vault.mainThreadStampReads(), 0);
    for (std::thread &thread : threads)
        thread.join();
}

// Quitting never waits for a typing or a keyring read under way: both run on the controller's own
// thread (not Qt's global pool, which the application object waits for as it goes), which stops
// with the controller; the typing ends at its next step and nothing is reported.
TEST_F(POCFixture, goingWhileATypingOrAKeyringReadIsUnderWayWaitsForNeither)
{
    using namespace std::chrono_literals;
    enum class UnderWay { keyringRead, lockerAnswer };
    struct Row {
        const char *tag;
        UnderWay underWay;
    } rows[] = {
        {"a keyring that never answers", UnderWay::keyringRead},
        {"a locker that still holds the screen after Return", UnderWay::lockerAnswer},
    };
    // Tells the test thread when the typing thread is done with the keys.
    struct EndWatchingSink : FakeKeyEventSink {
        std::atomic<bool> ended = false;
        void endTyping() override
        {
            FakeKeyEventSink::endTyping();
            ended = true;
        }
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        vault.setUnlocked(true);
        vault.setPassword("hunter2");
        lockState.setLockedSilently(true);
        EndWatchingSink keys;
        std::promise<void> reach;
        std::future<void> reached = reach.get_future();
        std::promise<void> answer;
        const std::shared_future<void> answered = answer.get_future().share();
        std::atomic<bool> readEnded = false;
        if (row.underWay == UnderWay::keyringRead) {
            // Answered only once the controller is gone, so that the thread can end with the test.
            vault.stampGate = [&reach, answered, &readEnded] {
                reach.set_value();
                answered.wait_for(60s);
                readEnded = true;
            };
        } else {
            vault.stampGate = {};
            keys.onEvent = [&](int) {
                if (keys.events().last() == u"return↑")
                    reach.set_value();
            };
        }
        // The default runner and real sleeps: the typing runs on a thread of its own.
        auto controller = std::make_unique<PasswordUnlockController>(vault, keys, lockState, clock);
        bool reported = false;
        controller->injectStoredPassword(true, [&](bool) { reported = true; });
        ASSERT_EQ(reached.wait_for(30s), std::future_status::ready);
        EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);

        controller.reset();
        const int promptly = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     PasswordUnlockController::unlockConfirmationTime).count()) / 2;
        if (row.underWay == UnderWay::keyringRead) {
            EXPECT_FALSE(readEnded) << "going waited for the keyring";
            answer.set_value();
            EXPECT_TRUE(waitUntil([&] { return readEnded.load(); }, promptly));
            EXPECT_TRUE(keys.events().isEmpty()) << "nothing is typed once the controller is gone";
        } else {
            EXPECT_TRUE(waitUntil([&] { return keys.ended.load(); }, promptly))
                << "the wait for the locker's answer ends at its next step";
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(reported);
    }
}

// The application quitting: the controller and the vault's owner go while a typing reads the
// keyring. The typing, not waited for, still holds the vault it reads, and lets go of it at its end.
TEST(PasswordUnlockControllerLifetime, aTypingUnderWayKeepsTheVaultItReadsAfterItsOwnerWent)
{
    using namespace std::chrono_literals;
    static std::atomic<int> liveVaults = 0;
    struct CountedVault : FakeCredentialVault {
        CountedVault() { ++liveVaults; }
        ~CountedVault() { --liveVaults; }
    };
    ManualClock clock;
    auto keys = std::make_shared<FakeKeyEventSink>();
    FakeLockStateSource lockState;
    lockState.setLockedSilently(true);
    auto vault = std::make_shared<CountedVault>();
    vault->setUnlocked(true);
    vault->setPassword("hunter2");
    std::promise<void> reach;
    std::future<void> reached = reach.get_future();
    std::promise<void> answer;
    const std::shared_future<void> answered = answer.get_future().share();
    std::promise<bool> aliveAtAnswer;
    std::future<bool> alive = aliveAtAnswer.get_future();
    vault->stampGate = [&reach, answered, &aliveAtAnswer] {
        reach.set_value();
        answered.wait_for(60s);
        aliveAtAnswer.set_value(liveVaults.load() == 1);
    };
    auto controller = std::make_unique<PasswordUnlockController>(vault, keys, lockState, clock);
    controller->injectStoredPassword(true, [](bool) {});
    ASSERT_EQ(reached.wait_for(30s), std::future_status::ready);

    controller.reset();
    vault.reset();
    answer.set_value();
    ASSERT_EQ(alive.wait_for(30s), std::future_status::ready);
    EXPECT_TRUE(alive.get()) << "the keyring answered into a vault already freed";
    EXPECT_TRUE(waitUntil([] { return liveVaults.load() == 0; })) << "the typing let go of the vault";
    EXPECT_TRUE(keys->events().isEmpty());
}

TEST_F(POCFixture, inputAroundATypingIsTheProgramsOwn)
{
    vault.setUnlocked(true);
    lockState.setLockedSilently(true);
    lockerAcceptsThePassword();
    const auto controller = make();
    EXPECT_FALSE(controller->typedAround(clock.now()));
    EXPECT_EQ(inject(*controller), true);
    const Instant reported = clock.now();
    EXPECT_TRUE(controller->typedAround(reported - std::chrono::seconds(1))) << "a key typed before the report";
    EXPECT_TRUE(controller->typedAround(reported + PasswordUnlockController::ownKeysSettle));
    EXPECT_FALSE(controller->typedAround(reported + PasswordUnlockController::ownKeysSettle + std::chrono::milliseconds(1)));
}

TEST_F(POCFixture, aLockerWhoseDialogNeedsAWakeKeyGetsOneAndIsTypedIntoOnceTheDialogIsUp)
{
    vault.setUnlocked(true);
    lockState.setLockedSilently(true);
    lockState.setLocker(ScreenLockers::byProcessName(u"xscreensaver"));
    // The dialog maps some time after the waking key, however long the machine takes.
    std::optional<qsizetype> eventsWhenUp;
    int questionsAfterWake = 0;
    lockState.setPromptUp([&](const ScreenLocker &locker) {
        EXPECT_EQ(locker.name, u"xscreensaver"_s);
        if (keys.events().isEmpty())
            return false;
        if (++questionsAfterWake < 15)
            return false;
        if (!eventsWhenUp)
            eventsWhenUp = keys.events().size();
        return true;
    });
    lockerAcceptsThePassword();
    const auto controller = make();
    EXPECT_EQ(inject(*controller), true);
    EXPECT_EQ(keys.events().count(u"delete↓"_s), KeystrokeInjector::clearingDeletes + 1);
    EXPECT_EQ(eventsWhenUp, 2) << "nothing but the waking press before the dialog was up";
    EXPECT_EQ(keys.typed(), u"hunter2"_s);
    EXPECT_FALSE(controller->storedPasswordRefused());
}

TEST_F(POCFixture, aRefusalIsBelievedOnlyWhenTheWholePasswordReachedAPromptThatWasUp)
{
    // The locker stays on screen in every row; only the last is certain to have checked the password.
    struct Row {
        const char *tag;
        std::function<bool(const ScreenLocker &)> promptUp;
        // After how many posted events the session stops being locked (0: never).
        int lockLostAfter;
        const char *status;
        bool refused;
    };
    const Row rows[] = {
        {"the prompt never came up", [](const ScreenLocker &) { return false; }, 0,
         "Injection failed: The lock screen's password field did not come up, so Brimlet typed no password. It will "
         "try again.",
         false},
        {"the lock ended midway", {}, 30, "Injection failed: The screen is no longer locked, so typing stopped.", false},
        {"typed whole into a prompt that was up", {}, 0,
         "Injection failed: test-locker stayed locked: it did not accept the stored password, which the account's "
         "password check refuses too. Brimlet will not type it again until you store your current password on the "
         "Password page.",
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeKeyEventSink sink;
        FakeLockStateSource state;
        state.setLockedSilently(true);
        ScreenLocker locker{u"test-locker"_s};
        locker.prompt = ScreenLocker::Prompt::dialogWindow;
        locker.needsWakeKey = true;
        state.setLocker(locker);
        state.setPromptUp(row.promptUp ? row.promptUp : [](const ScreenLocker &) { return true; });
        sink.onEvent = [&](int count) {
            if (row.lockLostAfter > 0 && count == row.lockLostAfter)
                state.setLocker(std::nullopt);
        };
        vault.setUnlocked(true);
        PasswordUnlockController controller(vault, sink, state, clock);
        controller.setTypingEnvironment([](Duration) {}, [](std::function<void()> work) { work(); });
        controller.setPasswordCheck(account.check());
        std::optional<bool> result;
        controller.injectStoredPassword(true, [&](bool ok) { result = ok; });
        QCoreApplication::processEvents();
        EXPECT_EQ(result, false);
        EXPECT_EQ(controller.statusMessage(), QString::fromUtf8(row.status));
        EXPECT_EQ(controller.storedPasswordRefused(), row.refused);
    }
}

TEST_F(POCFixture, aRememberedRefusalOutlastsAKeyringThatCannotBeRead)
{
    vault.setUnlocked(true);
    lockState.setLockedSilently(true);
    const auto controller = make();
    EXPECT_EQ(inject(*controller), false);
    ASSERT_TRUE(controller->storedPasswordRefused());
    const qsizetype events = keys.events().size();

    // The keyring fails for a while: the refused item may still be the stored one.
    vault.setStampUnreadable(true);
    controller->refreshCredentialStatus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller->storedPasswordRefused());
    EXPECT_EQ(inject(*controller), false);
    EXPECT_EQ(controller->statusMessage(), u"Skipped: "_s + PasswordUnlockController::refusedPasswordText());
    vault.setStampUnreadable(false);
    controller->recheckStoredPasswordRefusal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller->storedPasswordRefused()) << "the same item, read again";
    EXPECT_EQ(inject(*controller), false);
    EXPECT_EQ(keys.events().size(), events);
}

TEST_F(POCFixture, nothingIsTypedWhileTheKeyringCannotBeRead)
{
    // Without the stored item's stamp a refusal could not be told from a later store.
    vault.setUnlocked(true);
    lockState.setLockedSilently(true);
    vault.setStampUnreadable(true);
    const auto controller = make();
    EXPECT_EQ(inject(*controller), false);
    EXPECT_EQ(controller->statusMessage(), u"Injection failed: The keyring could not be read, so Brimlet typed nothing."_s);
    EXPECT_TRUE(keys.events().isEmpty());
    EXPECT_EQ(vault.readCount(), 0);
    EXPECT_FALSE(controller->storedPasswordRefused());
}

TEST_F(POCFixture, readAndTypingFailuresAreReported)
{
    vault.setUnlocked(true);
    lockState.setLockedSilently(true);
    const auto controller = make();

    vault.setReadError(u"Keyring item not found."_s);
    EXPECT_EQ(inject(*controller), false);
    EXPECT_EQ(controller->statusMessage(), u"Injection failed: Keyring item not found.");

    vault.setReadError(std::nullopt);
    keys.failAfter(0);
    EXPECT_EQ(inject(*controller), false);
    EXPECT_EQ(controller->statusMessage(), u"Injection failed: Couldn't create the key event for a keystroke.");
}

TEST_F(POCFixture, typingStopsWhenTheSessionStopsBeingTheActiveX11One)
{
    vault.setUnlocked(true);
    lockState.setLockedSilently(true);
    const auto controller = make();
    // Another session is switched to while the field is cleared.
    keys.onEvent = [&](int count) {
        if (count == 2 * KeystrokeInjector::clearingDeletes)
            lockState.setActiveX11Display(QString());
    };
    EXPECT_EQ(inject(*controller), false);
    EXPECT_TRUE(keys.typed().isEmpty());
    EXPECT_EQ(controller->statusMessage(), u"Injection failed: The screen is no longer locked, so typing stopped."_s);
}

TEST_F(POCFixture, oneTypingAtATime)
{
    vault.setUnlocked(true);
    lockState.setLockedSilently(true);
    lockerAcceptsThePassword();
    auto controller = std::make_unique<PasswordUnlockController>(vault, keys, lockState, clock);
    std::vector<std::function<void()>> started;
    controller->setTypingEnvironment([](Duration) {},
                                     [&](std::function<void()> work) { started.push_back(std::move(work)); });
    std::optional<bool> first, second, third;
    controller->injectStoredPassword(true, [&](bool ok) { first = ok; });
    ASSERT_TRUE(controller->isTyping());
    controller->injectStoredPassword(true, [&](bool ok) { second = ok; });
    EXPECT_EQ(second, false) << "refused at once";
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(controller->statusMessage(), u"Injecting…"_s);

    started.front()();
    QCoreApplication::processEvents();
    EXPECT_EQ(first, true);
    EXPECT_FALSE(controller->isTyping());
    EXPECT_EQ(keys.typed(), u"hunter2"_s);

    lockState.setLockedSilently(true);
    controller->injectStoredPassword(true, [&](bool ok) { third = ok; });
    ASSERT_EQ(started.size(), 2u) << "a typing after the first has ended runs";
    started.back()();
    QCoreApplication::processEvents();
    EXPECT_EQ(third, true);
}

TEST_F(POCFixture, unlockingTheSession)
{
    struct Row {
        const char *tag;
        bool hasKey, hasEncryptedData;
        std::optional<QString> error;
        bool unlocked;
        QString sessionError;
    } rows[] = {
        {"refused", true, false, u"Authentication was cancelled or failed."_s, false,
         u"Authentication was cancelled or failed."_s},
        {"key loaded", true, true, std::nullopt, true, QString()},
        {"fresh key over old data", false, true, std::nullopt, true,
         u"The previous session key was missing, so a fresh encryption key was initialized. Please enter your "
         "account password to enable Face Unlock."_s},
        {"first key, nothing stored", false, false, std::nullopt, true, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        vault.setUnlocked(false);
        vault.setHasSessionKey(row.hasKey);
        vault.setHasEncryptedData(row.hasEncryptedData);
        vault.setUnlockError(row.error);
        const auto controller = make();
        controller->setSessionError(u"stale"_s);
        bool finished = false;
        controller->unlockSession([&] { finished = true; });
        EXPECT_TRUE(finished);
        EXPECT_EQ(vault.lastReason(), u"Authenticate to set up or use Brimlet");
        EXPECT_EQ(controller->isSessionUnlocked(), row.unlocked);
        EXPECT_EQ(controller->sessionError(), row.sessionError);
    }
}

TEST_F(POCFixture, onWaylandTypingNeedsTheActiveWaylandSession)
{
    keys.setWayland(true);
    keys.setDisplayName(u"wayland-0"_s);
    vault.setUnlocked(true);
    lockState.setLockedSilently(true);
    lockState.setActiveX11Display(QString());
    const auto controller = make();
    EXPECT_EQ(inject(*controller), false);
    EXPECT_EQ(controller->statusMessage(), u"Skipped: this session is not the active Wayland session."_s);
    EXPECT_TRUE(keys.events().isEmpty());

    lockState.setActiveWaylandSession(true);
    lockerAcceptsThePassword();
    EXPECT_EQ(inject(*controller), true);
    EXPECT_EQ(keys.typed(), u"hunter2"_s);
}

TEST_F(POCFixture, onWaylandTheDesktopsOwnReasonsAreShown)
{
    keys.setWayland(true);
    keys.setMayPostInput(false);
    vault.setUnlocked(true);
    lockState.setLockedSilently(true);
    lockState.setActiveWaylandSession(true);
    const auto controller = make();
    EXPECT_EQ(inject(*controller), false);
    EXPECT_EQ(controller->statusMessage(), u"Typing unavailable — the test desktop offers no way."_s);

    keys.setMayPostInput(true);
    keys.setTextCheck(KeyEventSink::TextCheck::outsideLayout);
    EXPECT_EQ(inject(*controller), false);
    EXPECT_EQ(controller->statusMessage(),
              u"Injection failed: Your password has a character that the current keyboard layout cannot type, so "
              "Brimlet typed nothing. Add a layout that has it, or unlock by hand."_s);
    EXPECT_TRUE(keys.events().isEmpty());
}

TEST_F(POCFixture, aStayLockedIsARefusalOnlyForALockerThatRefusesByTime)
{
    using namespace std::chrono_literals;
    const QString refusedStatus = u" stayed locked: it did not accept the stored password, which the account's "
                                  "password check refuses too. Brimlet will not type it again until you store your "
                                  "current password on the Password page."_s;
    const QString unansweredStatus = u" did not answer in time: it still holds the screen, and nothing showed whether "
                                     "it accepted the stored password."_s;
    // Whether the locker still holds the screen, by the time slept since Return.
    struct Row {
        const char *tag;
        const char16_t *process;
        std::function<bool(Duration)> holds;
        // Empty: the locker let go and the typing succeeded.
        QString statusEnd;
        bool refused;
        // When set, another process of the locker holds the screen from then on: a program that
        // locks again as soon as the screen unlocks.
        Duration relockAt = {};
    };
    const auto always = [](Duration) { return true; };
    const auto until = [](Duration end) { return [end](Duration at) { return at < end; }; };
    // Unseen at one look only (a probe that could not ask on a busy machine), holding all along.
    const auto missedOnceAt = [](Duration at) {
        return [at](Duration since) { return since < at || since >= at + PasswordUnlockController::unlockConfirmationStep; };
    };
    const Row rows[] = {
        {"KWin checks for longer than the fixed wait, then lets go", u"kwin_wayland", until(25s), {}, false},
        {"KWin stays locked", u"kwin_wayland", always, unansweredStatus, false},
        {"swaylock lets go after a slow check", u"swaylock", until(20s), {}, false},
        {"swaylock stays locked", u"swaylock", always, unansweredStatus, false},
        {"i3lock lets go within its check's time", u"i3lock", until(2s), {}, false},
        {"i3lock still holds past its check's time", u"i3lock", always, refusedStatus, true},
        {"swaylock unseen at one look while it holds", u"swaylock", missedOnceAt(3s), unansweredStatus, false},
        {"i3lock unseen at one look while it holds", u"i3lock", missedOnceAt(1s), refusedStatus, true},
        {"i3lock lets go and is started again 64 ms later", u"i3lock", always, {}, false, 64ms},
        {"swaylock lets go and is started again 64 ms later", u"swaylock", always, {}, false, 64ms},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ScreenLocker locker = *ScreenLockers::byProcessName(row.process);
        locker.pid = 4100;
        ScreenLocker relocker = locker;
        relocker.pid = 4170;
        FakeKeyEventSink sink;
        FakeLockStateSource state;
        state.setLockedSilently(true);
        state.setLocker(locker);
        // KWin's greeter field reports taking text all along.
        state.setPromptUp([](const ScreenLocker &) { return true; });
        bool returnPosted = false;
        Duration sinceReturn{};
        sink.onEvent = [&](int) { returnPosted = returnPosted || sink.events().last() == u"return↑"; };
        vault.setUnlocked(true);
        vault.setPassword("hunter2");
        PasswordUnlockController controller(vault, sink, state, clock);
        controller.setPasswordCheck(account.check());
        controller.setTypingEnvironment(
            [&](Duration slept) {
                if (!returnPosted)
                    return;
                sinceReturn += slept;
                state.setLockedSilently(row.holds(sinceReturn));
                if (row.relockAt != Duration{} && sinceReturn >= row.relockAt)
                    state.setLocker(relocker);
            },
            [](std::function<void()> work) { work(); });
        std::optional<bool> result;
        controller.injectStoredPassword(true, [&](bool ok) { result = ok; });
        QCoreApplication::processEvents();
        EXPECT_EQ(sink.typed(), u"hunter2"_s);
        EXPECT_EQ(result, row.statusEnd.isEmpty());
        if (row.statusEnd.isEmpty())
            EXPECT_TRUE(controller.statusMessage().startsWith(u"Injected stored password + Return at "_s))
                << qPrintable(controller.statusMessage());
        else
            EXPECT_EQ(controller.statusMessage(), u"Injection failed: "_s + locker.name + row.statusEnd);
        EXPECT_EQ(controller.storedPasswordRefused(), row.refused);
        // A limit, not a wait: a let-go is taken as soon as it shows.
        EXPECT_LE(sinceReturn, PasswordUnlockController::lockerAnswerLimit);
    }
}

// i3lock slow to answer on a busy machine: still locked past the time its check takes, it may only
// be slow. Only the account's own check refusing the stored password marks it; otherwise the
// stay-locked costs this lock's try, never the stored password, and the next lock types again.
TEST_F(POCFixture, aLockerSlowToLetGoCostsThisLocksTryNeverTheStoredPassword)
{
    using namespace std::chrono_literals;
    const QString stayed = u"Injection failed: i3lock stayed locked"_s;
    struct Row {
        const char *tag;
        QByteArray accountPassword;
        std::optional<QString> checkUnavailable;
        bool hasCheck;
        QString status;
        bool refused;
    };
    const Row rows[] = {
        {"the account accepts the stored password", "hunter2", {}, true,
         stayed + u" past the time its check takes, though the account's password check accepts the stored password: "
                  "the computer may be too busy. It is kept, and Brimlet types it no more on this lock."_s,
         false},
        {"the account cannot be asked", "hunter2", u"Authentication service cannot retrieve authentication info"_s, true,
         stayed + u" past the time its check takes, and the stored password could not be checked (Authentication "
                  "service cannot retrieve authentication info): it is kept, and Brimlet types it no more on this "
                  "lock."_s,
         false},
        {"no check here", "hunter2", {}, false,
         stayed + u" past the time its check takes, and the stored password could not be checked (no password check "
                  "here): it is kept, and Brimlet types it no more on this lock."_s,
         false},
        {"the account refuses it too", "hunter3", {}, true,
         stayed + u": it did not accept the stored password, which the account's password check refuses too. Brimlet "
                  "will not type it again until you store your current password on the Password page."_s,
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeKeyEventSink sink;
        FakeLockStateSource state;
        ScreenLocker i3lock = *ScreenLockers::byProcessName(u"i3lock");
        i3lock.pid = 4100;
        state.setLocker(i3lock);
        state.lock();
        vault.setUnlocked(true);
        vault.setPassword("hunter2");
        account.accountPassword = row.accountPassword;
        account.unavailable = row.checkUnavailable;
        account.checks = 0;
        const int readsBefore = vault.readCount();
        // i3lock lets go 12 s after Return, on the test's clock: later than its check should take.
        std::optional<Instant> returned;
        sink.onEvent = [&](int) {
            if (sink.events().last() == u"return↑")
                returned = clock.now();
        };
        PasswordUnlockController controller(vault, sink, state, clock);
        controller.setTypingEnvironment(
            [&](Duration slept) {
                clock.advance(slept);
                if (returned && clock.now() - *returned >= 12s)
                    state.setLockedSilently(false);
            },
            [](std::function<void()> work) { work(); });
        if (row.hasCheck)
            controller.setPasswordCheck(account.check());
        std::optional<bool> result;
        controller.injectStoredPassword(true, [&](bool ok) { result = ok; });
        QCoreApplication::processEvents();
        EXPECT_EQ(result, false);
        EXPECT_EQ(controller.statusMessage(), row.status);
        EXPECT_EQ(controller.storedPasswordRefused(), row.refused);
        EXPECT_EQ(account.checks, row.hasCheck ? 1 : 0);
        EXPECT_EQ(vault.readCount() - readsBefore, row.hasCheck ? 2 : 1) << "read again for the check alone";
        if (row.refused)
            continue;
        EXPECT_TRUE(controller.typingPausedUntilUnlock());
        EXPECT_EQ(controller.typingPauseText(), PasswordUnlockController::lockTrySpentText());

        // The next chance on this lock types nothing; the next lock is typed into again.
        sink.clearEvents();
        result.reset();
        controller.injectStoredPassword(true, [&](bool ok) { result = ok; });
        QCoreApplication::processEvents();
        EXPECT_EQ(result, false);
        EXPECT_EQ(controller.statusMessage(), u"Skipped: "_s + PasswordUnlockController::lockTrySpentText());
        EXPECT_TRUE(sink.events().isEmpty());
        state.unlock();
        EXPECT_FALSE(controller.typingPausedUntilUnlock());
        state.setLocker(i3lock);
        state.lock();
        sink.onEvent = [&](int) {
            if (sink.events().last() == u"return↑")
                state.setLockedSilently(false);
        };
        result.reset();
        controller.injectStoredPassword(true, [&](bool ok) { result = ok; });
        QCoreApplication::processEvents();
        EXPECT_EQ(result, true) << qPrintable(controller.statusMessage());
        EXPECT_EQ(sink.typed(), u"hunter2"_s);
    }
}

// A locker that never shows a refusal (swaylock, KDE's) and stays locked: each try may be one more
// failed attempt on the account. Two in a row stop the typing until a lock ends in an unlock; a try
// that unlocked in between starts the count again.
TEST_F(POCFixture, twoUnansweredTriesInARowStopTheTypingUntilAnUnlock)
{
    const ScreenLocker swaylock = *ScreenLockers::byProcessName(u"swaylock");
    lockState.setLocker(swaylock);
    lockState.setPromptUp([](const ScreenLocker &) { return true; });
    vault.setUnlocked(true);
    vault.setPassword("hunter2");
    const auto controller = make();
    int pauseChanges = 0;
    QObject::connect(controller.get(), &PasswordUnlockController::typingPausedUntilUnlockChanged, [&] { ++pauseChanges; });
    const QString unanswered = u"Injection failed: swaylock did not answer in time: it still holds the screen, and "
                               "nothing showed whether it accepted the stored password."_s;
    const QString skipped = u"Skipped: "_s + PasswordUnlockController::pausedUntilUnlockText();
    struct Step {
        const char *tag;
        bool locks;           // the lock screen takes over before the try
        bool lockerLetsGo;    // the try unlocks
        bool unlockAfter;     // the session unlocks after the try (by hand)
        QString status;       // empty: typed and unlocked
        bool typed;
        bool paused;
    };
    const Step steps[] = {
        {"a first try stays locked", true, false, false, unanswered, true, false},
        {"a try that unlocks starts the count again", false, true, false, {}, true, false},
        {"one more stays locked", true, false, false, unanswered, true, false},
        {"the second in a row stays locked and stops the typing", false, false, false,
         unanswered + u' ' + PasswordUnlockController::pausedUntilUnlockText(), true, true},
        {"the next chance types nothing", false, false, false, skipped, false, true},
        {"a wake on the same lock types nothing either", false, false, true, skipped, false, false},
        {"after an unlock by hand, the next lock is tried", true, true, false, {}, true, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.tag);
        if (step.locks)
            lockState.lock();
        lockState.setLockedSilently(true);
        keys.clearEvents();
        keys.onEvent = [&](int) {
            if (step.lockerLetsGo && keys.events().last() == u"return↑")
                lockState.setLockedSilently(false);
        };
        const std::optional<bool> result = inject(*controller);
        EXPECT_EQ(result, step.status.isEmpty());
        if (step.status.isEmpty())
            EXPECT_TRUE(controller->statusMessage().startsWith(u"Injected stored password + Return at "_s));
        else
            EXPECT_EQ(controller->statusMessage(), step.status);
        EXPECT_EQ(keys.typed() == u"hunter2"_s, step.typed);
        EXPECT_FALSE(controller->storedPasswordRefused()) << "never taken for a refusal";
        if (step.unlockAfter)
            lockState.unlock();
        EXPECT_EQ(controller->typingPausedUntilUnlock(), step.paused);
    }
    EXPECT_EQ(pauseChanges, 2);
}

// A desktop that confirmed a key too late may have repeated it: the text may have arrived changed.
// A late text key ends the typing with the field cleared and no Return; a late Return lets the
// locker answer, and its stay-locked is never remembered as a refusal.
TEST_F(POCFixture, aKeyTheDesktopMayHaveRepeatedIsNeverTakenForARefusal)
{
    struct Row {
        const char *tag;
        bool textKeyLate;
        QString status;
    } rows[] = {
        {"a text key confirmed late", true,
         u"Injection failed: The desktop was too slow to confirm a typed key, which it may have repeated, so Brimlet "
         "cleared the password field and sent no Return. It will try again."_s},
        {"Return confirmed late, the locker stays", false,
         u"Injection failed: i3lock stayed locked, but the desktop was too slow to confirm the keys, which may have "
         "arrived changed: the stored password is not taken for a wrong one."_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeKeyEventSink sink;
        FakeLockStateSource state;
        state.setLockedSilently(true);
        state.setLocker(*ScreenLockers::byProcessName(u"i3lock"));
        vault.setUnlocked(true);
        vault.setPassword("hunter2");
        if (row.textKeyLate) {
            // The sink fails the key it found late, after clearing the field itself.
            sink.failAfter(2 * KeystrokeInjector::clearingDeletes);
            sink.setKeyMayHaveRepeated(true);
        } else {
            sink.onEvent = [&](int) { sink.setKeyMayHaveRepeated(sink.events().last() == u"return↑"); };
        }
        PasswordUnlockController controller(vault, sink, state, clock);
        controller.setTypingEnvironment([](Duration) {}, [](std::function<void()> work) { work(); });
        const std::optional<bool> result = inject(controller);
        EXPECT_EQ(result, false);
        EXPECT_EQ(controller.statusMessage(), row.status);
        EXPECT_EQ(sink.events().contains(u"return↓"_s), !row.textKeyLate);
        EXPECT_FALSE(controller.storedPasswordRefused());
    }
}
