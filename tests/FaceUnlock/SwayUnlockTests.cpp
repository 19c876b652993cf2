#include "BrimletProcessSettings.h"
#include "ScreenLocker.h"
#include "FakeCredentialVault.h"
#include "FakeLogind.h"
#include "LogindLockStateSource.h"
#include "ManualClock.h"
#include "PasswordUnlockController.h"
#include "SwaylockProbe.h"
#include "TestWait.h"
#include "TimedKeyEventSink.h"
#include "WlrootsVirtualKeyboardSink.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <wayland-client.h>
#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"

#include <cstdio>
#include <cstring>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// swaylock on a headless sway 1.7, typed into through the real path (the session controller with
// the authoritative check, the virtual keyboard, the swaylock probe). These run only under
// run-with-sway.sh: sway as an ordinary account, swaylock checking a test password through
// libpam-wrapper, and a private bus for the logind stand-in (one active Wayland session).

namespace {

bool underSway()
{
    return qEnvironmentVariable("BRIMLET_SWAY") == u"1";
}

QStringList keyLogLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The keys the window received; its focus changes left out (the window gets the focus back whenever
// an input inhibitor lets go).
qsizetype keyLogKeys(const QString &path)
{
    const QStringList lines = keyLogLines(path);
    return std::count_if(lines.begin(), lines.end(), [](const QString &line) { return line.startsWith(u"key "_s); });
}

struct Sway : ::testing::Test {
    void SetUp() override
    {
        if (!underSway())
            GTEST_SKIP() << "needs the session of run-with-sway.sh";
        // The desktop judges the calling process: it carries brimlet's own settings.
        ASSERT_TRUE(applyBrimletProcessSettings());
        // swaylock checks the test password through the PAM wrapper: the test's own exception.
        ScreenLockers::acceptTestPamWrapper(qEnvironmentVariable("BRIMLET_PAM_WRAPPER"),
                                            qEnvironmentVariable("BRIMLET_LOCKER_PAM_DIR"));
        logind = std::make_unique<FakeLogind>();
        ASSERT_TRUE(logind->registered());
        logind->session.setType(u"wayland"_s);
        probe = std::make_unique<SwaylockProbe>(qgetenv("WAYLAND_DISPLAY"), Scheduler::shared());
        lockState = std::make_unique<LogindLockStateSource>(QDBusConnection::systemBus(), QDBusConnection::sessionBus(),
                                                            probe.get(), Scheduler::shared());
        ASSERT_TRUE(waitUntil([&] { return lockState->isActiveWaylandSession(); }));
        // Short waits after a new keyboard map: the test runs nothing else on the compositor.
        keys = std::make_unique<WlrootsVirtualKeyboardSink>(qgetenv("WAYLAND_DISPLAY"), [] {
            waitUntil([] { return false; }, 300);
        });
        ASSERT_TRUE(keys->mayPostInput()) << "sway offers no virtual keyboard";
        vault.setUnlocked(true);
        timedKeys = std::make_unique<TimedKeyEventSink>(*keys);
        controller = std::make_unique<PasswordUnlockController>(vault, *timedKeys, *lockState, clock);
        // As when face unlock arms: the keyboard exists before the lock.
        controller->prepareTyping();
    }

    void TearDown() override
    {
        stop(swaylock);
        controller.reset();
        timedKeys.reset();
        keys.reset();
        lockState.reset();
        probe.reset();
        logind.reset();
        ScreenLockers::acceptTestPamWrapper({}, {});
    }

    static void stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }

    void lock()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"PAM_WRAPPER"_s, u"1"_s);
        environment.insert(u"PAM_WRAPPER_SERVICE_DIR"_s, qEnvironmentVariable("BRIMLET_LOCKER_PAM_DIR"));
        environment.insert(u"LD_PRELOAD"_s, qEnvironmentVariable("BRIMLET_PAM_WRAPPER"));
        swaylock.setProcessEnvironment(environment);
        swaylock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        swaylock.start(u"swaylock"_s, {u"--color"_s, u"1e3a5f"_s});
        ASSERT_TRUE(swaylock.waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return lockState->isScreenLocked() && lockState->lockerHoldingScreen(); }, 15000))
            << "swaylock was not seen holding the screen";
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

    bool swaylockUnlocked()
    {
        return waitUntil([&] { return swaylock.state() == QProcess::NotRunning; }, 5000)
            && swaylock.exitStatus() == QProcess::NormalExit && swaylock.exitCode() == 0;
    }

    ManualClock clock;
    FakeCredentialVault vault;
    std::unique_ptr<FakeLogind> logind;
    std::unique_ptr<SwaylockProbe> probe;
    std::unique_ptr<LogindLockStateSource> lockState;
    std::unique_ptr<WlrootsVirtualKeyboardSink> keys;
    std::unique_ptr<TimedKeyEventSink> timedKeys;
    std::unique_ptr<PasswordUnlockController> controller;
    QProcess swaylock;
};

} // namespace

TEST_F(Sway, rightPasswordUnlocksAndTheFocusedWindowGetsNothing)
{
    const QString keyLog = qEnvironmentVariable("HOME") + u"/keys.log"_s;
    QProcess logger;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"GDK_BACKEND"_s, u"wayland"_s);
    logger.setProcessEnvironment(environment);
    logger.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    logger.start(qEnvironmentVariable("BRIMLET_KEY_LOGGER"), {keyLog});
    ASSERT_TRUE(waitUntil([&] { return keyLogLines(keyLog).contains(u"focused"_s); }, 15000))
        << "the key-logging window did not get the focus";
    // The window does receive what the virtual keyboard types while the screen is unlocked.
    ASSERT_EQ(keys->checkText(u"k"), KeyEventSink::TextCheck::typable);
    ASSERT_TRUE(keys->postUnicodeText(u"k"));
    keys->endTyping();
    ASSERT_TRUE(waitUntil([&] { return keyLogLines(keyLog).contains(u"key k"_s); }, 5000))
        << "keys typed through the virtual keyboard never reached the focused window";

    const auto [typedUnlocked, refusal] = inject(qgetenv("BRIMLET_LOCKER_PASSWORD"));
    EXPECT_FALSE(typedUnlocked);
    EXPECT_EQ(refusal, u"Skipped: no screen locker holds the screen and keyboard."_s);

    const qsizetype linesBefore = keyLogLines(keyLog).size();
    lock();
    const int failuresBefore = failedAttempts();
    timedKeys->restart();
    const auto [typed, status] = inject(qgetenv("BRIMLET_LOCKER_PASSWORD"));
    EXPECT_TRUE(typed) << qPrintable(status);
    std::printf("swaylock: first key %lld ms after the typing began (no wake key)\n", timedKeys->firstKeyMs());
    EXPECT_TRUE(swaylockUnlocked());
    EXPECT_EQ(failedAttempts() - failuresBefore, 0) << "failed attempts at the test PAM";
    QStringList whileLocked = keyLogLines(keyLog).mid(linesBefore);
    whileLocked.removeAll(u"focused"_s);
    EXPECT_TRUE(whileLocked.isEmpty()) << qPrintable(whileLocked.join(u", "_s));
    stop(logger);
}

// Nothing outside swaylock shows that its check ended: a wrong password costs its one failed attempt,
// and the stay-locked is reported as unanswered, not remembered as a refusal.
TEST_F(Sway, wrongPasswordCostsOneFailedAttemptAndIsNotTakenForARefusal)
{
    lock();
    const int failuresBefore = failedAttempts();
    ASSERT_GE(failuresBefore, 0) << "the test PAM counts no failed attempts";
    const auto [typed, status] = inject("not-the-password");
    EXPECT_FALSE(typed);
    EXPECT_TRUE(status.contains(u"swaylock did not answer in time"_s)) << qPrintable(status);
    EXPECT_FALSE(controller->storedPasswordRefused());
    EXPECT_EQ(swaylock.state(), QProcess::Running);
    EXPECT_EQ(failedAttempts() - failuresBefore, 1) << "failed attempts at the test PAM";
    std::printf("swaylock: wrong password, %d failed attempt(s) at the test PAM\n", failedAttempts() - failuresBefore);
    // A second try that leaves it locked stops the typing until an unlock, and says so.
    const auto [typedAgain, statusAgain] = inject("not-the-password");
    EXPECT_FALSE(typedAgain);
    EXPECT_TRUE(statusAgain.endsWith(PasswordUnlockController::pausedUntilUnlockText())) << qPrintable(statusAgain);
    EXPECT_TRUE(controller->typingPausedUntilUnlock());
    const auto [typedThird, statusThird] = inject(qgetenv("BRIMLET_LOCKER_PASSWORD"));
    EXPECT_FALSE(typedThird);
    EXPECT_EQ(statusThird, u"Skipped: "_s + PasswordUnlockController::pausedUntilUnlockText());
    EXPECT_EQ(failedAttempts() - failuresBefore, 2) << "failed attempts at the test PAM";
    EXPECT_EQ(swaylock.state(), QProcess::Running);
}

// Asking for the inhibitor takes it for a moment; a swaylock asking in that moment exits without
// locking ("is another lockscreen already running?"). Asked as often as the typing asks, from the
// start of swaylock on, the lock must still come up, each time.
TEST_F(Sway, askingWhetherTheScreenIsLockedNeverKeepsSwaylockFromLocking)
{
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        swaylock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        swaylock.start(u"swaylock"_s, {u"--color"_s, u"1e3a5f"_s});
        ASSERT_TRUE(swaylock.waitForStarted());
        bool held = false;
        QElapsedTimer asked;
        asked.start();
        while (!held && asked.elapsed() < 15000)
            held = probe->lockerHoldingScreen(false).has_value();
        EXPECT_TRUE(held) << "swaylock did not come to hold the screen";
        stop(swaylock);
        ASSERT_TRUE(waitUntil([&] { return SwaylockProbe::findSwaylock(qgetenv("WAYLAND_DISPLAY")) == SwaylockProbe::Swaylock::none; }));
    }
}

// What the impostors hold: sway's input inhibitor, as swaylock takes it, on a connection of a
// program of the user's own (another process), until it is ended.
TEST(SwayHelper, DISABLED_holdsTheInputInhibitor)
{
    wl_display *display = wl_display_connect(nullptr);
    ASSERT_TRUE(display);
    zwlr_input_inhibit_manager_v1 *manager = nullptr;
    const wl_registry_listener listener{
        [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
            if (std::strcmp(interface, zwlr_input_inhibit_manager_v1_interface.name) == 0)
                *static_cast<zwlr_input_inhibit_manager_v1 **>(data) = static_cast<zwlr_input_inhibit_manager_v1 *>(
                    wl_registry_bind(registry, name, &zwlr_input_inhibit_manager_v1_interface, 1));
        },
        [](void *, wl_registry *, uint32_t) {}};
    wl_registry_add_listener(wl_display_get_registry(display), &listener, &manager);
    ASSERT_GE(wl_display_roundtrip(display), 0);
    ASSERT_TRUE(manager);
    zwlr_input_inhibit_manager_v1_get_inhibitor(manager);
    ASSERT_GE(wl_display_roundtrip(display), 0) << "the inhibitor was refused";
    std::printf("inhibiting\n");
    std::fflush(stdout);
    while (wl_display_dispatch(display) >= 0) {
    }
}

TEST_F(Sway, aProgramHoldingTheInputBesideAnImpostorSwaylockGetsNothing)
{
    // With the session unlocked, a program holds the input inhibitor, and beside it runs a process
    // named swaylock: a copy of another program, the real swaylock started against another
    // compositor's socket (one that never answers), or the real swaylock of this sway stalled
    // reading its configuration from a pipe before it connects.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString copy = scratch.filePath(u"swaylock"_s);
    ASSERT_TRUE(QFile::copy(u"/usr/bin/sleep"_s, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(scratch.filePath(u"silent-compositor"_s)));
    const QString pipe = scratch.filePath(u"config-pipe"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString keyLog = qEnvironmentVariable("HOME") + u"/impostor-keys.log"_s;
    QProcess logger;
    QProcessEnvironment loggerEnvironment = QProcessEnvironment::systemEnvironment();
    loggerEnvironment.insert(u"GDK_BACKEND"_s, u"wayland"_s);
    logger.setProcessEnvironment(loggerEnvironment);
    logger.start(qEnvironmentVariable("BRIMLET_KEY_LOGGER"), {keyLog});
    ASSERT_TRUE(waitUntil([&] { return keyLogLines(keyLog).contains(u"focused"_s); }, 15000));

    struct Row {
        const char *tag;
        QString program;
        QStringList arguments;
        QString waylandDisplay;
    } rows[] = {
        {"a copy of sleep named swaylock", copy, {u"60"_s}, qEnvironmentVariable("WAYLAND_DISPLAY")},
        {"the installed swaylock of another compositor", u"/usr/bin/swaylock"_s, {u"--color"_s, u"1e3a5f"_s},
         silent.fullServerName()},
        {"the installed swaylock of this sway, stalled before it connects", u"/usr/bin/swaylock"_s,
         {u"-C"_s, pipe, u"--color"_s, u"1e3a5f"_s}, qEnvironmentVariable("WAYLAND_DISPLAY")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(QCoreApplication::applicationFilePath(),
                     {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter=SwayHelper.DISABLED_holdsTheInputInhibitor"_s});
        QByteArray said;
        ASSERT_TRUE(waitUntil([&] {
            said += holder.readAllStandardOutput();
            return said.contains("inhibiting");
        }, 15000));
        QProcess impostor;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"WAYLAND_DISPLAY"_s, row.waylandDisplay);
        impostor.setProcessEnvironment(environment);
        impostor.start(row.program, row.arguments);
        ASSERT_TRUE(impostor.waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return SwaylockProbe::findSwaylock(qgetenv("WAYLAND_DISPLAY")) != SwaylockProbe::Swaylock::none; }));
        EXPECT_EQ(SwaylockProbe::findSwaylock(qgetenv("WAYLAND_DISPLAY")), SwaylockProbe::Swaylock::named);
        // Asked once the impostor is past its start.
        ASSERT_TRUE(waitUntil([&] { return lockState->isScreenLocked(); }, 15000));

        const int reads = vault.readCount();
        const qsizetype logged = keyLogKeys(keyLog);
        const auto [typed, status] = inject(qgetenv("BRIMLET_LOCKER_PASSWORD"));
        EXPECT_FALSE(typed);
        EXPECT_EQ(status, u"Skipped: Brimlet cannot tell whether the screen is locked: something holds sway's input, and "
                          "no installed swaylock connected to this sway runs."_s);
        EXPECT_EQ(vault.readCount(), reads) << "the password is not even read";
        EXPECT_FALSE(controller->storedPasswordRefused());
        stop(impostor);
        stop(holder);
        EXPECT_EQ(keyLogKeys(keyLog), logged);
        ASSERT_TRUE(waitUntil([&] { return !lockState->isScreenLocked(); }, 5000));
    }
    stop(logger);
}
