#include "FakeCredentialVault.h"
#include "FakeLogind.h"
#include "LogindLockStateSource.h"
#include "ManualClock.h"
#include "POCController.h"
#include "TestWait.h"
#include "X11ScreenLockerProbe.h"
#include "XTestKeyEventSink.h"

#include <QApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

// The real lockers, typed into through the real path (the session controller with the
// authoritative check, the XTest sink, the logind source with the X11 probe). These run only under
// run-with-real-lockers.sh: a private Xvfb, a private bus standing for both buses, and PAM through
// libpam-wrapper with a test password.

namespace {

bool underRealLockerSession()
{
    return qEnvironmentVariable("BRIMLET_REAL_LOCKERS") == u"1" && QGuiApplication::platformName() == u"xcb";
}

// One locker started for a row of the table, with what it takes to tell that it let go.
struct Locker {
    explicit Locker(QString lockerName) : name(std::move(lockerName)) {}
    QString name;
    QProcess process;
    std::function<bool()> isGone;
};

struct Row {
    QString locker, detected, typed, unlocked, reason;
};

QList<Row> &table()
{
    static QList<Row> rows;
    return rows;
}

struct RealLockers : ::testing::Test {
    static void TearDownTestSuite()
    {
        if (table().isEmpty())
            return;
        std::printf("\nlocker | detected | typed | unlocked | reason\n");
        for (const Row &row : std::as_const(table()))
            std::printf("%s | %s | %s | %s | %s\n", qPrintable(row.locker), qPrintable(row.detected),
                        qPrintable(row.typed), qPrintable(row.unlocked), qPrintable(row.reason));
        std::fflush(stdout);
    }

    void SetUp() override
    {
        if (!underRealLockerSession())
            GTEST_SKIP() << "needs the session of run-with-real-lockers.sh";
        logind = std::make_unique<FakeLogind>();
        ASSERT_TRUE(logind->registered());
        session = &logind->session;
        probe = X11ScreenLockerProbe::create();
        ASSERT_TRUE(probe) << "the X Resource extension is needed";
        lockState = std::make_unique<LogindLockStateSource>(QDBusConnection::systemBus(), QDBusConnection::sessionBus(),
                                                            probe.get(), Scheduler::shared());
        ASSERT_TRUE(waitUntil([&] { return !lockState->sessionPath().isEmpty(); }));
        // The test passwords use keys of the keyboard map only, so no key is remapped while typing
        // and no settling wait is needed before mappings are undone.
        keys = std::make_unique<XTestKeyEventSink>();
        vault.setUnlocked(true);
        controller = std::make_unique<POCController>(vault, *keys, *lockState, clock);
    }

    void TearDown() override
    {
        controller.reset();
        lockState.reset();
        probe.reset();
        logind.reset();
    }

    static QProcessEnvironment pamEnvironment()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"PAM_WRAPPER"_s, u"1"_s);
        environment.insert(u"PAM_WRAPPER_SERVICE_DIR"_s, qEnvironmentVariable("BRIMLET_LOCKER_PAM_DIR"));
        environment.insert(u"LD_PRELOAD"_s, qEnvironmentVariable("BRIMLET_PAM_WRAPPER"));
        environment.insert(u"XSECURELOCK_PAM_SERVICE"_s, u"xsecurelock"_s);
        return environment;
    }

    static QByteArray password() { return qgetenv("BRIMLET_LOCKER_PASSWORD"); }

    // Types the stored password through the session controller; its answer and status text.
    std::pair<bool, QString> inject()
    {
        std::optional<bool> result;
        controller->injectStoredPassword(true, [&](bool ok) { result = ok; });
        waitUntil([&] { return result.has_value(); }, 20000);
        return {result.value_or(false), controller->statusMessage()};
    }

    // Starts a locker, waits until Brimlet counts the screen locked, types the stored password,
    // and records the row. The locker must let go with the right password and stay otherwise.
    void typeInto(Locker &locker, const QByteArray &storedPassword, bool shouldUnlock)
    {
        Row row{locker.name, u"no"_s, u"no"_s, u"no"_s, QString()};
        QElapsedTimer sinceStart;
        sinceStart.start();
        const bool detected = waitUntil([&] { return lockState->isScreenLocked() && lockState->lockerHoldingScreen(); },
                                        10000);
        row.detected = detected ? u"yes, %1 ms"_s.arg(sinceStart.elapsed()) : u"no"_s;
        EXPECT_TRUE(detected) << qPrintable(locker.name);
        vault.setPassword(storedPassword);
        const auto [typed, status] = inject();
        row.typed = status.startsWith(u"Skipped"_s) ? u"no"_s : u"yes"_s;
        row.reason = status;
        const bool gone = waitUntil(locker.isGone, 5000);
        row.unlocked = gone ? u"yes"_s : u"no"_s;
        row.locker += shouldUnlock ? u" (right password)"_s : u" (wrong password)"_s;
        table() << row;
        EXPECT_EQ(typed, shouldUnlock) << qPrintable(status);
        EXPECT_EQ(gone, shouldUnlock) << qPrintable(locker.name + u": "_s + status);
        if (!shouldUnlock) {
            EXPECT_TRUE(status.contains(u"stayed locked"_s)) << qPrintable(status);
        }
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

    // Waits for the locker to be gone from the screen before the next row starts.
    void expectScreenFree()
    {
        EXPECT_TRUE(waitUntil([&] { return !lockState->isScreenLocked(); }, 10000));
    }

    ManualClock clock;
    FakeCredentialVault vault;
    std::unique_ptr<FakeLogind> logind;
    FakeLoginSession *session = nullptr;
    std::unique_ptr<X11ScreenLockerProbe> probe;
    std::unique_ptr<LogindLockStateSource> lockState;
    std::unique_ptr<XTestKeyEventSink> keys;
    std::unique_ptr<POCController> controller;
};

bool processHasEnded(const QProcess &process)
{
    return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace

TEST_F(RealLockers, i3lockAlone)
{
    for (const bool right : {false, true}) {
        Locker locker(u"i3lock"_s);
        locker.process.setProcessEnvironment(pamEnvironment());
        locker.process.start(u"i3lock"_s, {u"-n"_s, u"-c"_s, u"1e3a5f"_s});
        ASSERT_TRUE(locker.process.waitForStarted());
        locker.isGone = [&] { return processHasEnded(locker.process); };
        typeInto(locker, right ? password() : QByteArrayLiteral("not-the-password"), right);
        stop(locker.process);
        expectScreenFree();
    }
}

TEST_F(RealLockers, xssLockRunningI3lockOnLogindsLock)
{
    QProcess xssLock;
    xssLock.setProcessEnvironment(pamEnvironment());
    xssLock.setProcessChannelMode(QProcess::MergedChannels);
    xssLock.start(u"xss-lock"_s, {u"--verbose"_s, u"--ignore-sleep"_s, u"--"_s, u"i3lock"_s, u"-n"_s});
    ASSERT_TRUE(xssLock.waitForStarted());
    for (const bool right : {false, true}) {
        session->hintCalls.clear();
        // Sent again until heard: xss-lock listens only once it has looked up the session.
        QElapsedTimer sinceLock;
        ASSERT_TRUE(waitUntil([&] {
            if (!sinceLock.isValid() || sinceLock.hasExpired(500)) {
                session->sendLock();
                sinceLock.start();
            }
            return session->hintCalls.contains(true);
        }))
            << "xss-lock tells logind about the lock it starts: " << int(xssLock.state()) << xssLock.readAll().constData();
        Locker locker(u"xss-lock with i3lock"_s);
        locker.isGone = [&] { return !session->lockedHint() && !lockState->lockerHoldingScreen(); };
        typeInto(locker, right ? password() : QByteArrayLiteral("not-the-password"), right);
        if (!right) {
            // The wrong row leaves i3lock up: end it as a user would, with the right password.
            vault.setPassword(password());
            EXPECT_TRUE(inject().first);
        }
        EXPECT_TRUE(waitUntil([&] { return session->hintCalls.endsWith(false); })) << "and about its end";
        expectScreenFree();
    }
    stop(xssLock);
}

TEST_F(RealLockers, xsecurelockAlone)
{
    for (const bool right : {false, true}) {
        Locker locker(u"xsecurelock"_s);
        locker.process.setProcessEnvironment(pamEnvironment());
        locker.process.start(u"xsecurelock"_s, {});
        ASSERT_TRUE(locker.process.waitForStarted());
        locker.isGone = [&] { return processHasEnded(locker.process); };
        typeInto(locker, right ? password() : QByteArrayLiteral("not-the-password"), right);
        stop(locker.process);
        expectScreenFree();
    }
}

TEST_F(RealLockers, xscreensaversOwnLock)
{
    // xscreensaver refuses to lock for root and checks the password of its own user with the
    // system's PAM (its checker is set-uid, so the PAM wrapper cannot reach it): the script makes
    // a temporary account with the test password.
    const QString user = qEnvironmentVariable("BRIMLET_LOCKER_ACCOUNT");
    if (user.isEmpty()) {
        table() << Row{u"xscreensaver"_s, u"-"_s, u"-"_s, u"-"_s,
                       u"not run: a temporary account needs root"_s};
        return;
    }
    const QStringList asUser{u"--reuid="_s + user, u"--regid="_s + user, u"--clear-groups"_s, u"env"_s,
                             u"HOME="_s + qEnvironmentVariable("BRIMLET_LOCKER_ACCOUNT_HOME")};
    QProcess daemon;
    daemon.start(u"setpriv"_s, asUser + QStringList{u"xscreensaver"_s, u"-no-splash"_s});
    ASSERT_TRUE(daemon.waitForStarted());
    const auto command = [&](const QString &argument) {
        QProcess client;
        client.start(u"setpriv"_s, asUser + QStringList{u"xscreensaver-command"_s, argument});
        client.waitForFinished(10000);
        return client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
    };
    ASSERT_TRUE(waitUntil([&] { return command(u"-time"_s); }, 10000)) << "xscreensaver answers";
    for (const bool right : {false, true}) {
        ASSERT_TRUE(command(u"-lock"_s));
        Locker locker(u"xscreensaver"_s);
        locker.isGone = [&] { return !lockState->lockerHoldingScreen(); };
        typeInto(locker, right ? password() : QByteArrayLiteral("not-the-password"), right);
        if (!right) {
            vault.setPassword(password());
            EXPECT_TRUE(inject().first);
        }
        expectScreenFree();
    }
    // A clean exit, so that no lock state of it stays on the root window for the next case.
    command(u"-exit"_s);
    daemon.waitForFinished(5000);
    stop(daemon);
}

TEST_F(RealLockers, xtrlockUnderATemporaryAccount)
{
    // xtrlock checks the account's own password from the shadow file and leaves the screen
    // visible: only its input grab and a tiny window on top show it.
    const QString user = qEnvironmentVariable("BRIMLET_LOCKER_ACCOUNT");
    if (user.isEmpty()) {
        table() << Row{u"xtrlock"_s, u"-"_s, u"-"_s, u"-"_s, u"not run: a temporary account needs root"_s};
        return;
    }
    for (const bool right : {false, true}) {
        Locker locker(u"xtrlock"_s);
        locker.process.start(u"setpriv"_s, {u"--reuid="_s + user, u"--regid="_s + user, u"--clear-groups"_s,
                                            u"xtrlock"_s});
        ASSERT_TRUE(locker.process.waitForStarted());
        locker.isGone = [&] { return processHasEnded(locker.process); };
        typeInto(locker, right ? password() : QByteArrayLiteral("not-the-password"), right);
        stop(locker.process);
        expectScreenFree();
    }
}

// The lock state a killed xscreensaver leaves on the root window, for the length of a scope.
struct StaleXscreensaverLock {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_atom_t status = atom("_SCREENSAVER_STATUS");

    StaleXscreensaverLock()
    {
        const uint32_t value[3] = {atom("LOCK"), 0, 0};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, status, XCB_ATOM_INTEGER, 32, 3, value);
        sync();
    }
    ~StaleXscreensaverLock()
    {
        xcb_delete_property(connection, root, status);
        sync();
        xcb_disconnect(connection);
    }
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return value;
    }
    // A round trip: the server has done every request sent before it.
    void sync() { free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }
};

// What the never-typed cases put in front: a program of its own (another process, as an ordinary
// application would be) that reports every key it receives on its standard output.
TEST(RealLockerHelper, DISABLED_showsAWindowThatGrabsTheKeyboard)
{
    const QString kind = qEnvironmentVariable("BRIMLET_HELPER_WINDOW");
    struct KeyReporter : QObject {
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress) {
                std::printf("key %d\n", static_cast<QKeyEvent *>(event)->key());
                std::fflush(stdout);
            }
            return QObject::eventFilter(watched, event);
        }
    } reporter;
    qApp->installEventFilter(&reporter);
    QWidget fullScreen;
    QMenu menu;
    if (kind == u"menu") {
        menu.addAction(u"Open"_s);
        menu.addAction(u"Save"_s);
        menu.popup(QPoint(200, 200));
    } else {
        fullScreen.setWindowFlag(Qt::FramelessWindowHint);
        fullScreen.setGeometry(QGuiApplication::primaryScreen()->geometry());
        fullScreen.show();
        waitUntil([&] { return fullScreen.isVisible(); });
        fullScreen.grabKeyboard();
    }
    std::printf("ready\n");
    std::fflush(stdout);
    waitUntil([] { return false; }, 60000);
}

TEST_F(RealLockers, nothingIsTypedWhereNoLockerHoldsTheScreen)
{
    vault.setPassword(password());
    // A focused text field of an ordinary window, with nothing locked.
    {
        QLineEdit field;
        field.show();
        field.activateWindow();
        field.setFocus();
        ASSERT_TRUE(waitUntil([&] { return field.hasFocus() && field.isActiveWindow(); }));
        const auto [typed, status] = inject();
        QCoreApplication::processEvents();
        EXPECT_FALSE(typed);
        EXPECT_TRUE(field.text().isEmpty());
        table() << Row{u"none, a focused text field"_s, u"no"_s, field.text().isEmpty() ? u"no"_s : u"yes"_s, u"-"_s,
                       status};
    }
    // A full-screen window and an open menu holding the keyboard, while logind still reports a
    // lock and xscreensaver's status still says locked (both left behind by lockers that died).
    session->setHint(true);
    StaleXscreensaverLock staleStatus;
    ASSERT_TRUE(waitUntil([&] { return lockState->isScreenLocked(); }));
    for (const QString &kind : {u"fullscreen"_s, u"menu"_s}) {
        SCOPED_TRACE(qPrintable(kind));
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"BRIMLET_HELPER_WINDOW"_s, kind);
        helper.setProcessEnvironment(environment);
        helper.start(QCoreApplication::applicationFilePath(),
                     {u"--gtest_also_run_disabled_tests"_s,
                      u"--gtest_filter=RealLockerHelper.DISABLED_showsAWindowThatGrabsTheKeyboard"_s});
        ASSERT_TRUE(waitUntil([&] { return helper.readAllStandardOutput().contains("ready"); }, 15000));
        ASSERT_TRUE(waitUntil([&] { return keys->isKeyboardGrabbedByAnotherClient(); }));
        const auto [typed, status] = inject();
        // One marker key of this test's own, after the attempt: the window reports it, and any key
        // the attempt had posted would have come before it.
        QByteArray received;
        ASSERT_TRUE(keys->postKey(KeyEventSink::Key::returnKey, true) && keys->postKey(KeyEventSink::Key::returnKey, false));
        keys->endTyping();
        ASSERT_TRUE(waitUntil([&] {
            received += helper.readAllStandardOutput();
            return received.contains("key");
        }));
        EXPECT_FALSE(typed);
        // Every key the window saw is the marker (the event filter may see it more than once).
        const QByteArray marker = "key " + QByteArray::number(int(Qt::Key_Return));
        EXPECT_EQ(received.count("key"), received.count(marker)) << received.constData();
        EXPECT_EQ(status, u"Skipped: no screen locker holds the screen and keyboard."_s);
        table() << Row{kind == u"menu" ? u"none, an open menu holding the keyboard (stale hint)"_s
                                       : u"none, a full-screen window holding the keyboard (stale hint)"_s,
                       u"no"_s, received.count("key") > received.count(marker) ? u"yes"_s : u"no"_s, u"-"_s, status};
        stop(helper);
    }
    session->setHint(false);
}

