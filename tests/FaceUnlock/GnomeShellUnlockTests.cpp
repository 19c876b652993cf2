#include "BrimletProcessSettings.h"
#include "CompositorLockProbe.h"
#include "FakeCredentialVault.h"
#include "LogindLockStateSource.h"
#include "ManualClock.h"
#include "MutterRemoteDesktopKeyEventSink.h"
#include "PasswordUnlockController.h"
#include "TestWait.h"
#include "TimedKeyEventSink.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>

#include <csignal>

using namespace Qt::StringLiterals;

// GNOME Shell's own lock screen, typed into through the real path (the session controller with the
// authoritative check, GNOME's remote desktop service, logind's hint and the shell's shield). These
// run only under run-with-gnome-shell.sh: a headless gnome-shell on a private session bus, with
// stand-ins for logind and GDM on a private system bus; the GDM stand-in logs every password
// GNOME hands it as "answer matches" or "answer differs".

namespace {

bool underGnomeShell()
{
    return qEnvironmentVariable("BRIMLET_GNOME_SHELL") == u"1";
}

QStringList standinLogLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

struct GnomeShell : ::testing::Test {
    void SetUp() override
    {
        if (!underGnomeShell())
            GTEST_SKIP() << "needs the session of run-with-gnome-shell.sh";
        // The desktop judges the calling process: it carries brimlet's own settings.
        ASSERT_TRUE(applyBrimletProcessSettings());
        probe = std::make_unique<CompositorLockProbe>(QDBusConnection::sessionBus(), CompositorLockProbe::gnomeShell());
        lockState = std::make_unique<LogindLockStateSource>(QDBusConnection::systemBus(), QDBusConnection::sessionBus(),
                                                            probe.get(), Scheduler::shared());
        ASSERT_TRUE(waitUntil([&] { return lockState->isActiveWaylandSession(); }))
            << "logind's stand-in did not report the active Wayland session";
        keys = std::make_unique<MutterRemoteDesktopKeyEventSink>(QDBusConnection::sessionBus());
        ASSERT_TRUE(keys->mayPostInput()) << "gnome-shell does not own org.gnome.Mutter.RemoteDesktop";
        vault.setUnlocked(true);
        timedKeys = std::make_unique<TimedKeyEventSink>(*keys);
        controller = std::make_unique<PasswordUnlockController>(vault, *timedKeys, *lockState, clock);
    }

    void TearDown() override
    {
        if (lockState && lockState->isScreenLocked()) {
            // Leaves the shell unlocked for the next test, whatever this one did: with a controller
            // of its own, as a try this test spent pauses the test's controller until the unlock.
            controller = std::make_unique<PasswordUnlockController>(vault, *timedKeys, *lockState, clock);
            vault.setPassword(password());
            inject();
            waitUntil([&] { return !lockState->isScreenLocked(); }, 10000);
        }
        controller.reset();
        timedKeys.reset();
        keys.reset();
        lockState.reset();
        probe.reset();
    }

    static QByteArray password() { return qgetenv("BRIMLET_STANDIN_PASSWORD"); }
    static QStringList answers()
    {
        QStringList found;
        for (const QString &line : standinLogLines(qEnvironmentVariable("BRIMLET_STANDIN_LOG")))
            if (line.contains(u"gdm AnswerQuery"_s))
                found << line.section(u' ', -1);
        return found;
    }

    std::pair<bool, QString> inject()
    {
        std::optional<bool> result;
        controller->injectStoredPassword(true, [&](bool ok) { result = ok; });
        waitUntil([&] { return result.has_value(); }, 60000);
        return {result.value_or(false), controller->statusMessage()};
    }

    void lock()
    {
        QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
            u"org.gnome.ScreenSaver"_s, u"/org/gnome/ScreenSaver"_s, u"org.gnome.ScreenSaver"_s, u"Lock"_s));
        // The limit is against a lost request: a shell sharing two busy processors took longer than 15 s.
        ASSERT_TRUE(waitUntil([&] { return lockState->isScreenLocked() && lockState->lockerHoldingScreen(); }, 60000))
            << "GNOME Shell did not lock";
    }

    ManualClock clock;
    FakeCredentialVault vault;
    std::unique_ptr<CompositorLockProbe> probe;
    std::unique_ptr<LogindLockStateSource> lockState;
    std::unique_ptr<MutterRemoteDesktopKeyEventSink> keys;
    std::unique_ptr<TimedKeyEventSink> timedKeys;
    std::unique_ptr<PasswordUnlockController> controller;
};

} // namespace

// A headless GNOME Shell offers its clients no keyboard (its remote desktop keyboard does not count),
// so no window of another client can receive keys here: the sway test checks that a focused window
// gets nothing. Here: nothing is typed while unlocked, and the password reaches GDM exactly once.
TEST_F(GnomeShell, rightPasswordUnlocksAndNothingIsTypedWhileUnlocked)
{
    vault.setPassword(password());
    const qsizetype answersAtStart = answers().size();
    const auto [typedUnlocked, refusal] = inject();
    EXPECT_FALSE(typedUnlocked);
    EXPECT_EQ(refusal, u"Skipped: no screen locker holds the screen and keyboard."_s);
    EXPECT_EQ(answers().size(), answersAtStart);

    lock();
    const qsizetype answersBefore = answers().size();
    timedKeys->restart();
    const auto [typed, status] = inject();
    EXPECT_TRUE(typed) << qPrintable(status);
    std::printf("GNOME Shell: first key %lld ms after the typing began, wake key to first typed key %lld ms\n",
                timedKeys->firstKeyMs(), timedKeys->firstGapMs());
    EXPECT_EQ(answers().mid(answersBefore), QStringList{u"matches"_s});
    EXPECT_TRUE(waitUntil([&] { return !lockState->isScreenLocked(); }, 60000));
}

// Before the refusals: after GNOME's lock screen has had a wrong password, the GDM stand-in's
// retried conversation does not always take the next answer on a busy machine.
TEST_F(GnomeShell, stalledShellDoesNotRepeatKeys)
{
    const qint64 shell = qEnvironmentVariable("BRIMLET_GNOME_SHELL_PID").toLongLong();
    ASSERT_GT(shell, 0);
    lock();
    const qsizetype answersBefore = answers().size();
    vault.setPassword(password());
    // The shell stops for longer than its key-repeat delay (500 ms), again and again, while keys
    // arrive.
    QProcess staller;
    staller.start(u"sh"_s, {u"-c"_s, u"for i in 1 2 3 4 5 6; do sleep 0.15; kill -STOP %1; sleep 0.7; kill -CONT %1; done"_s.arg(shell)});
    ASSERT_TRUE(staller.waitForStarted());
    const auto [typed, status] = inject();
    staller.waitForFinished(10000);
    ::kill(pid_t(shell), SIGCONT);
    // A key held across a stall may have repeated: that typing clears the field and sends no
    // Return, so the shell checks nothing, and nothing is remembered as refused; the next chance
    // types again. A typing that no stall met is checked as typed.
    EXPECT_FALSE(controller->storedPasswordRefused());
    if (typed) {
        EXPECT_EQ(answers().mid(answersBefore), QStringList{u"matches"_s});
        return;
    }
    // A machine so busy that the stalled shell still held the screen past the time its check takes:
    // that costs this lock's try, and the stored password is kept for the next lock.
    if (status.contains(u"past the time its check takes"_s)) {
        EXPECT_TRUE(status.contains(u"it is kept"_s)) << qPrintable(status);
        EXPECT_TRUE(controller->typingPausedUntilUnlock()) << "a try spent on this lock is not repeated";
        return;
    }
    EXPECT_TRUE(status.contains(u"too slow to confirm a typed key"_s)) << qPrintable(status);
    EXPECT_TRUE(answers().mid(answersBefore).isEmpty()) << "a password that may have changed was checked";
    const auto [typedAgain, statusAgain] = inject();
    EXPECT_TRUE(typedAgain) << qPrintable(statusAgain);
    EXPECT_EQ(answers().mid(answersBefore), QStringList{u"matches"_s});
}

TEST_F(GnomeShell, wrongPasswordIsRefusedAndReported)
{
    lock();
    const qsizetype answersBefore = answers().size();
    vault.setPassword("not-the-password");
    const auto [typed, status] = inject();
    EXPECT_FALSE(typed);
    EXPECT_TRUE(status.contains(u"GNOME Shell stayed locked"_s)) << qPrintable(status);
    EXPECT_EQ(answers().mid(answersBefore), QStringList{u"differs"_s});
    EXPECT_TRUE(lockState->isScreenLocked());
}

TEST_F(GnomeShell, characterOutsideTheLayoutIsReportedAndNothingIsTyped)
{
    lock();
    const qsizetype answersBefore = answers().size();
    vault.setPassword(u"Ab c!ä€"_s.toUtf8());
    const auto [typed, status] = inject();
    EXPECT_FALSE(typed);
    EXPECT_TRUE(status.contains(u"a character that the current keyboard layout cannot type"_s)) << qPrintable(status);
    EXPECT_TRUE(answers().mid(answersBefore).isEmpty());
}
