#include "FakeCredentialVault.h"
#include "FakeLogind.h"
#include "LogindLockStateSource.h"
#include "ManualClock.h"
#include "POCController.h"
#include "SwaylockProbe.h"
#include "TestWait.h"
#include "WlrootsVirtualKeyboardSink.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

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

struct Sway : ::testing::Test {
    void SetUp() override
    {
        if (!underSway())
            GTEST_SKIP() << "needs the session of run-with-sway.sh";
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
        controller = std::make_unique<POCController>(vault, *keys, *lockState, clock);
        // As when face unlock arms: the keyboard exists before the lock.
        controller->prepareTyping();
    }

    void TearDown() override
    {
        stop(swaylock);
        controller.reset();
        keys.reset();
        lockState.reset();
        probe.reset();
        logind.reset();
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
        waitUntil([&] { return result.has_value(); }, 30000);
        return {result.value_or(false), controller->statusMessage()};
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
    std::unique_ptr<POCController> controller;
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
    const auto [typed, status] = inject(qgetenv("BRIMLET_LOCKER_PASSWORD"));
    EXPECT_TRUE(typed) << qPrintable(status);
    EXPECT_TRUE(swaylockUnlocked());
    QStringList whileLocked = keyLogLines(keyLog).mid(linesBefore);
    whileLocked.removeAll(u"focused"_s);
    EXPECT_TRUE(whileLocked.isEmpty()) << qPrintable(whileLocked.join(u", "_s));
    stop(logger);
}

TEST_F(Sway, wrongPasswordIsRefusedAndReported)
{
    lock();
    const auto [typed, status] = inject("not-the-password");
    EXPECT_FALSE(typed);
    EXPECT_TRUE(status.contains(u"swaylock stayed locked"_s)) << qPrintable(status);
    EXPECT_EQ(swaylock.state(), QProcess::Running);
}
