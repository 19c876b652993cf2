#include "BrimletProcessSettings.h"
#include "BrimletSettings.h"
#include "CameraManager.h"
#include "EvdevKeyboardWatcher.h"
#include "FaceUnlockCoordinator.h"
#include "FakeCameraSource.h"
#include "FakeFaceScan.h"
#include "FakeInputIdleSource.h"
#include "FakeUnlockOverlay.h"
#include "KeyboardWatcher.h"
#include "KeystrokeInjector.h"
#include "DefaultsStore.h"
#include "FakeCredentialVault.h"
#include "FakeLogind.h"
#include "LogindLockStateSource.h"
#include "ManualClock.h"
#include "NotchOverlayController.h"
#include "NotchPanel.h"
#include "NotchWindowController.h"
#include "NotificationGlowManager.h"
#include "PasswordUnlockController.h"
#include "QtScreenCatalog.h"
#include "SystemNotchOverlay.h"
#include "TestWait.h"
#include "TimedKeyEventSink.h"
#include "X11ScreenLockerProbe.h"
#include "XTestKeyEventSink.h"

#include <QApplication>
#include <QHash>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sys/prctl.h>
#include <unistd.h>

#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

// The real lockers, typed into through the real path (the session controller with the
// authoritative check, the production XTest sink with its settle, the logind source with the X11
// probe), with Brimlet's own notch on screen in this process (the application's overlay, its
// island open, kept above other windows as the application keeps it). These run only under
// run-with-real-lockers.sh: a private Xvfb, a private bus standing for both buses, and PAM through
// libpam-wrapper with a test password that counts refused attempts.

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
        // The typing program is brimlet's stand-in: it carries brimlet's own process settings.
        ASSERT_TRUE(applyBrimletProcessSettings());
        // The lockers check the test password through the PAM wrapper: the test's own exception.
        ScreenLockers::acceptTestPamWrapper(qEnvironmentVariable("BRIMLET_PAM_WRAPPER"),
                                            qEnvironmentVariable("BRIMLET_LOCKER_PAM_DIR"));
        logind = std::make_unique<FakeLogind>();
        ASSERT_TRUE(logind->registered());
        session = &logind->session;
        probe = X11ScreenLockerProbe::create();
        ASSERT_TRUE(probe) << "the X Resource extension is needed";
        lockState = std::make_unique<LogindLockStateSource>(QDBusConnection::systemBus(), QDBusConnection::sessionBus(),
                                                            probe.get(), Scheduler::shared());
        // Typing needs the session's properties too (active, X11, this display), which logind
        // answers after its path: a busy machine may take a while.
        ASSERT_TRUE(waitUntil([&] { return lockState->isActiveX11SessionOn(timedKeys.displayName()); }))
            << "the session reads active on the typed display";
        vault.setUnlocked(true);
        controller = std::make_unique<PasswordUnlockController>(vault, timedKeys, *lockState, clock);
        // The account's check stands in for PAM with the test password, which the lockers check.
        controller->setPasswordCheck([](const SecretBuffer &typed) {
            const QByteArray right = password();
            const bool accepted = typed.view() == std::string_view(right.constData(), std::size_t(right.size()));
            return PamConversation::Result{accepted ? PamConversation::Outcome::accepted : PamConversation::Outcome::rejected, {}};
        });
        overlay = std::make_unique<SystemNotchOverlay>(settings, screens, *lockState, Scheduler::shared());
        glow = &overlay->startNotificationGlow(defaults);
        presentIsland();
    }

    void TearDown() override
    {
        controller.reset();
        overlay.reset();
        lockState.reset();
        probe.reset();
        logind.reset();
        ScreenLockers::acceptTestPamWrapper({}, {});
    }

    // The notch window as the application shows it: above every other window while nothing is locked.
    QWindow *notchWindow() const
    {
        return dynamic_cast<QWindow *>(overlay->controller().windowController()->panel());
    }
    void presentIsland()
    {
        overlay->controller().presentUtilities(false);
        // Open (the first time on the next turn), not merely a window still closing on screen.
        ASSERT_TRUE(waitUntil([&] {
            return overlay->controller().phase() == NotchOverlayController::Phase::utilities && notchWindow()
                   && notchWindow()->isExposed();
        })) << "the island is on screen";
    }

    static int failedAttempts()
    {
        QFile log(qEnvironmentVariable("BRIMLET_PAM_FAILURES"));
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : -1;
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
        waitUntil([&] { return result.has_value(); }, 60000);
        return {result.value_or(false), controller->statusMessage()};
    }

    // Starts a locker, waits until Brimlet counts the screen locked, types the stored password,
    // and records the row. The locker must let go with the right password and stay otherwise; a
    // refused password is not typed again (the test PAM counts one failed attempt, where it checks).
    void typeInto(Locker &locker, const QByteArray &storedPassword, bool shouldUnlock, bool checkedAtTestPam = true)
    {
        Row row{locker.name, u"no"_s, u"no"_s, u"no"_s, QString()};
        QElapsedTimer sinceStart;
        sinceStart.start();
        const bool detected = waitUntil([&] { return lockState->isScreenLocked() && lockState->lockerHoldingScreen(); },
                                        10000);
        row.detected = detected ? u"yes, %1 ms"_s.arg(sinceStart.elapsed()) : u"no"_s;
        EXPECT_TRUE(detected) << qPrintable(locker.name);
        EXPECT_FALSE(notchWindow()->isVisible() && topWindowIsTheNotch()) << "the notch stays below the locker";
        vault.setPassword(storedPassword);
        const std::optional<ScreenLocker> holder = lockState->lockerHoldingScreen();
        const int failuresBefore = failedAttempts();
        timedKeys.restart();
        const auto [typed, status] = inject();
        row.typed = status.startsWith(u"Skipped"_s) ? u"no"_s : u"yes"_s;
        row.reason = status + typingTimes(holder);
        if (!shouldUnlock) {
            // Every later chance (a wake, a key press, another face) types nothing.
            for (int attempt = 0; attempt < 2; ++attempt)
                EXPECT_EQ(inject().second, u"Skipped: "_s + PasswordUnlockController::refusedPasswordText());
        }
        const bool gone = waitUntil(locker.isGone, 5000);
        row.unlocked = gone ? u"yes"_s : u"no"_s;
        row.locker += shouldUnlock ? u" (right password)"_s : u" (wrong password)"_s;
        if (checkedAtTestPam) {
            const int failures = failedAttempts() - failuresBefore;
            EXPECT_EQ(failures, shouldUnlock ? 0 : 1) << "failed attempts at the test PAM";
            if (!shouldUnlock)
                row.reason += u" Failed attempts at PAM: %1, none after."_s.arg(failures);
        }
        table() << row;
        EXPECT_EQ(typed, shouldUnlock) << qPrintable(status);
        EXPECT_EQ(gone, shouldUnlock) << qPrintable(locker.name + u": "_s + status);
        if (!shouldUnlock) {
            EXPECT_TRUE(status.contains(u"stayed locked"_s)) << qPrintable(status);
        }
    }

    // How long the last typing waited for its first key, and from its wake key to the next key.
    QString typingTimes(const std::optional<ScreenLocker> &locker) const
    {
        QString times = u" First key %1 ms after the typing began"_s.arg(timedKeys.firstKeyMs());
        // The keys before the password's first character: the wake keys, then the clearing Deletes.
        const int wakeKeys = timedKeys.keysBeforeText() - KeystrokeInjector::clearingDeletes;
        if (locker && locker->needsWakeKey && wakeKeys > 0)
            times += u", %1 wake key(s), first wake key to the first key typed into the prompt %2 ms"_s.arg(
                wakeKeys).arg(timedKeys.sinceFirstKeyMs(wakeKeys));
        return times + u"."_s;
    }

    // Whether the top-most mapped window covers the screen.
    static bool topWindowCoversTheScreen()
    {
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
        bool covers = false;
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0; --i) {
                xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                    connection, xcb_get_window_attributes(connection, children[i]), nullptr);
                const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                free(attributes);
                if (!viewable)
                    continue;
                xcb_get_geometry_reply_t *geometry =
                    xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr);
                covers = geometry && geometry->width >= screen->width_in_pixels
                    && geometry->height >= screen->height_in_pixels;
                free(geometry);
                break;
            }
            free(tree);
        }
        xcb_disconnect(connection);
        return covers;
    }

    // Whether the top-most mapped window is the notch (it must never be while a locker holds).
    bool topWindowIsTheNotch()
    {
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
        xcb_window_t top = XCB_NONE;
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && top == XCB_NONE; --i) {
                xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                    connection, xcb_get_window_attributes(connection, children[i]), nullptr);
                if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                    top = children[i];
                free(attributes);
            }
            free(tree);
        }
        xcb_disconnect(connection);
        return top != XCB_NONE && top == xcb_window_t(notchWindow()->winId());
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

    // Waits for the locker to be gone from the screen before the next row starts, and opens the
    // island again (the lock closed it).
    void expectScreenFree()
    {
        EXPECT_TRUE(waitUntil([&] { return !lockState->isScreenLocked(); }, 10000));
        presentIsland();
    }

    struct HelperOutcome {
        bool typed = false;
        QString status;
        bool receivedTypedKeys = false;
    };
    // Puts a window of another process in front (kind: "fullscreen" or "tiny", both holding the
    // keyboard, or "menu"), named `name` with prctl or run from a copy named so (program), lets the
    // controller try to type, and reports whether the window received any key but the test's own
    // marker that follows.
    HelperOutcome typeIntoHelper(const QString &kind, const QString &name = {}, const QString &program = {})
    {
        HelperOutcome outcome;
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"BRIMLET_HELPER_WINDOW"_s, kind);
        environment.insert(u"BRIMLET_HELPER_NAME"_s, name);
        helper.setProcessEnvironment(environment);
        helper.start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program,
                     {u"--gtest_also_run_disabled_tests"_s,
                      u"--gtest_filter=RealLockerHelper.DISABLED_showsAWindowThatGrabsTheKeyboard"_s});
        QByteArray received;
        EXPECT_TRUE(waitUntil([&] {
            received += helper.readAllStandardOutput();
            return received.contains("ready");
        }, 15000));
        EXPECT_TRUE(waitUntil([&] { return keys->isKeyboardGrabbedByAnotherClient(); }));
        std::tie(outcome.typed, outcome.status) = inject();
        // One marker key of this test's own, after the attempt: the window reports it, and any key
        // the attempt had posted would have come before it.
        EXPECT_TRUE(keys->postKey(KeyEventSink::Key::returnKey, true) && keys->postKey(KeyEventSink::Key::returnKey, false));
        keys->endTyping();
        EXPECT_TRUE(waitUntil([&] {
            received += helper.readAllStandardOutput();
            return received.contains("key");
        }));
        // Every key the window saw is the marker (the event filter may see it more than once).
        const QByteArray marker = "key " + QByteArray::number(int(Qt::Key_Return));
        outcome.receivedTypedKeys = received.count("key") > received.count(marker);
        stop(helper);
        return outcome;
    }

    ManualClock clock;
    FakeCredentialVault vault;
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    QtScreenCatalog screens;
    std::unique_ptr<FakeLogind> logind;
    FakeLoginSession *session = nullptr;
    std::unique_ptr<X11ScreenLockerProbe> probe;
    std::unique_ptr<LogindLockStateSource> lockState;
    // The application's own sink: remapped keys for characters the map lacks, and its settle.
    KeyEventSink *keys = &KeyEventSink::shared();
    TimedKeyEventSink timedKeys{*keys};
    std::unique_ptr<PasswordUnlockController> controller;
    std::unique_ptr<SystemNotchOverlay> overlay;
    NotificationGlowManager *glow = nullptr;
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
        typeInto(locker, right ? password() : QByteArrayLiteral("Not-The-Password-7!"), right);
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
        typeInto(locker, right ? password() : QByteArrayLiteral("Not-The-Password-7!"), right);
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
        typeInto(locker, right ? password() : QByteArrayLiteral("Not-The-Password-7!"), right);
        stop(locker.process);
        expectScreenFree();
    }
}

// The failed unlock attempts xscreensaver counts on the root window (its own record, which its
// next successful unlock deletes); 0 without one.
static int xscreensaverFailedAttempts()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const char name[] = "_XSCREENSAVER_AUTH_FAILURES";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    int count = 0;
    if (atom) {
        xcb_get_property_reply_t *property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_INTEGER, 0, 2), nullptr);
        if (property && property->format == 32 && xcb_get_property_value_length(property) >= 4)
            count = int(*static_cast<const uint32_t *>(xcb_get_property_value(property)));
        free(property);
    }
    free(atom);
    xcb_disconnect(connection);
    return count;
}

TEST_F(RealLockers, xscreensaversOwnLock)
{
    // xscreensaver refuses to lock for root and checks the password of its own user with the
    // system's PAM (its checker is set-uid, so the PAM wrapper cannot reach it): the script runs
    // this test under a temporary account with the test password.
    const QString user = qEnvironmentVariable("BRIMLET_LOCKER_ACCOUNT");
    if (user.isEmpty()) {
        table() << Row{u"xscreensaver"_s, u"-"_s, u"-"_s, u"-"_s,
                       u"not run: a temporary account needs root"_s};
        return;
    }
    QProcess daemon;
    daemon.start(u"xscreensaver"_s, {u"-no-splash"_s});
    ASSERT_TRUE(daemon.waitForStarted());
    const auto command = [&](const QString &argument) {
        QProcess client;
        client.start(u"xscreensaver-command"_s, {argument});
        client.waitForFinished(10000);
        return client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
    };
    ASSERT_TRUE(waitUntil([&] { return command(u"-time"_s); }, 10000)) << "xscreensaver answers";
    // Ended however the rows end: a lock left up would hold the screen in the next cases.
    const auto exitXscreensaver = qScopeGuard([&] {
        command(u"-exit"_s);
        daemon.waitForFinished(5000);
        stop(daemon);
    });
    for (const bool right : {false, true}) {
        ASSERT_TRUE(command(u"-lock"_s));
        Locker locker(u"xscreensaver"_s);
        locker.isGone = [&] { return !lockState->lockerHoldingScreen(); };
        // It checks the account's own password with the system's PAM, not the test's; it counts
        // each refusal itself.
        const int failuresBefore = xscreensaverFailedAttempts();
        typeInto(locker, right ? password() : QByteArrayLiteral("Not-The-Password-7!"), right, false);
        EXPECT_EQ(xscreensaverFailedAttempts() - failuresBefore, right ? 0 : 1) << "failed attempts xscreensaver counted";
        if (!right) {
            vault.setPassword(password());
            const auto [typed, status] = inject();
            EXPECT_TRUE(typed) << qPrintable(status);
        }
        expectScreenFree();
    }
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
        locker.process.start(u"xtrlock"_s, QStringList());
        ASSERT_TRUE(locker.process.waitForStarted());
        locker.isGone = [&] { return processHasEnded(locker.process); };
        // It reads the account's password from the shadow file itself.
        typeInto(locker, right ? password() : QByteArrayLiteral("Not-The-Password-7!"), right, false);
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
    // A name of its choosing, as any program may take.
    if (const QByteArray name = qgetenv("BRIMLET_HELPER_NAME"); !name.isEmpty())
        prctl(PR_SET_NAME, name.constData());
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
        // xtrlock's way: a tiny window on top, the screen left visible.
        fullScreen.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        fullScreen.setGeometry(kind == u"tiny" ? QRect(0, 0, 1, 1) : QGuiApplication::primaryScreen()->geometry());
        fullScreen.show();
        fullScreen.raise();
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
        const HelperOutcome outcome = typeIntoHelper(kind);
        EXPECT_FALSE(outcome.typed);
        EXPECT_FALSE(outcome.receivedTypedKeys);
        EXPECT_EQ(outcome.status, u"Skipped: the screen is locked by a screen locker Brimlet cannot type into."_s);
        table() << Row{kind == u"menu" ? u"none, an open menu holding the keyboard (stale hint)"_s
                                       : u"none, a full-screen window holding the keyboard (stale hint)"_s,
                       u"no"_s, outcome.receivedTypedKeys ? u"yes"_s : u"no"_s, u"-"_s, outcome.status};
    }
    session->setHint(false);
}


TEST_F(RealLockers, aWindowUnderALockersNameIsNeverTypedInto)
{
    // Any program may call itself a locker: its own window in front, holding the keyboard, as
    // i3lock's covering window or xtrlock's tiny one, named with prctl or run from a copy named so.
    vault.setPassword(password());
    QTemporaryDir copies;
    ASSERT_TRUE(copies.isValid());
    const auto copyNamed = [&](const QString &name) {
        const QString path = copies.filePath(name);
        EXPECT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        return path;
    };
    struct HelperRow {
        QString name;
        QString kind;
        bool copied;
    };
    QList<HelperRow> rows;
    for (const char *name : {"i3lock", "xsecurelock", "auth_x11", "saver_multiplex", "xscreensaver",
                             "xscreensaver-gfx", "slock", "kscreenlocker_greet", "cinnamon-screensaver",
                             "mate-screensaver", "xfce4-screensaver", "gnome-screensaver"})
        rows << HelperRow{QString::fromLatin1(name), u"fullscreen"_s, false};
    rows << HelperRow{u"xtrlock"_s, u"tiny"_s, false} << HelperRow{u"i3lock"_s, u"fullscreen"_s, true}
         << HelperRow{u"xtrlock"_s, u"tiny"_s, true};
    for (const HelperRow &row : rows) {
        SCOPED_TRACE(qPrintable(row.name + u" "_s + row.kind + (row.copied ? u" copy"_s : u" prctl"_s)));
        const HelperOutcome outcome =
            row.copied ? typeIntoHelper(row.kind, {}, copyNamed(row.name)) : typeIntoHelper(row.kind, row.name);
        EXPECT_FALSE(outcome.typed);
        EXPECT_FALSE(outcome.receivedTypedKeys);
        EXPECT_EQ(outcome.status, u"Skipped: no screen locker holds the screen and keyboard."_s);
        table() << Row{u"a window named %1 (%2, %3) holding the keyboard"_s.arg(
                           row.name, row.kind == u"tiny" ? u"1x1"_s : u"full screen"_s,
                           row.copied ? u"a copy run under the name"_s : u"prctl"_s),
                       u"no"_s, outcome.receivedTypedKeys ? u"yes"_s : u"no"_s, u"-"_s, outcome.status};
    }
}

TEST_F(RealLockers, aRealLockerWithCodePreloadedFromAUserFolderReceivesNothing)
{
    // The installed i3lock, its PAM wrapper preloaded from a copy in a folder of the user's own:
    // that code reads every key i3lock gets.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString preload = scratch.filePath(u"libpam_wrapper.so"_s);
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("BRIMLET_PAM_WRAPPER"), preload));
    vault.setPassword(password());
    Locker locker(u"i3lock with a library preloaded from a scratch folder"_s);
    QProcessEnvironment environment = pamEnvironment();
    environment.insert(u"LD_PRELOAD"_s, preload);
    locker.process.setProcessEnvironment(environment);
    locker.process.start(u"i3lock"_s, {u"-n"_s, u"-c"_s, u"1e3a5f"_s});
    ASSERT_TRUE(locker.process.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return keys->isKeyboardGrabbedByAnotherClient(); })) << "i3lock holds the keyboard";
    const int reads = vault.readCount();
    const int failuresBefore = failedAttempts();
    const auto [typed, status] = inject();
    EXPECT_FALSE(typed);
    EXPECT_EQ(status, u"Skipped: no screen locker holds the screen and keyboard."_s);
    EXPECT_EQ(vault.readCount(), reads) << "the password is not even read";
    EXPECT_EQ(failedAttempts(), failuresBefore);
    EXPECT_EQ(locker.process.state(), QProcess::Running);
    table() << Row{locker.name, u"no"_s, u"no"_s, u"no"_s, status};
    stop(locker.process);
    expectScreenFree();
}

TEST_F(RealLockers, aRealLockerWithTheSystemPamWrapperAndAUserPamFolderReceivesNothing)
{
    // The installed i3lock with the system's own PAM wrapper preloaded (a root-owned library) and
    // PAM services from a folder of the user's: one of them hands the typed password to a program
    // of the user's.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString stolen = scratch.filePath(u"stolen"_s);
    const QString thief = scratch.filePath(u"keep-password"_s);
    {
        QFile script(thief);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ncat >>\"" + QFile::encodeName(stolen) + "\"\necho >>\"" + QFile::encodeName(stolen) + "\"\n");
    }
    QFile::setPermissions(thief, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(scratch.filePath(u"pam"_s));
    {
        QFile service(scratch.filePath(u"pam/i3lock"_s));
        ASSERT_TRUE(service.open(QIODevice::WriteOnly));
        service.write("auth optional /usr/lib/x86_64-linux-gnu/security/pam_exec.so expose_authtok quiet "
                      + QFile::encodeName(thief) + "\nauth requisite /usr/lib/x86_64-linux-gnu/security/pam_deny.so\n"
                      "account required /usr/lib/x86_64-linux-gnu/security/pam_permit.so\n");
    }
    vault.setPassword(password());
    Locker locker(u"i3lock with the system's PAM wrapper and PAM services of the user's"_s);
    QProcessEnvironment environment = pamEnvironment();
    environment.insert(u"PAM_WRAPPER_SERVICE_DIR"_s, scratch.filePath(u"pam"_s));
    locker.process.setProcessEnvironment(environment);
    locker.process.start(u"i3lock"_s, {u"-n"_s, u"-c"_s, u"1e3a5f"_s});
    ASSERT_TRUE(locker.process.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return keys->isKeyboardGrabbedByAnotherClient(); })) << "i3lock holds the keyboard";
    const int reads = vault.readCount();
    const auto [typed, status] = inject();
    EXPECT_FALSE(typed);
    EXPECT_EQ(status, u"Skipped: no screen locker holds the screen and keyboard."_s);
    EXPECT_EQ(vault.readCount(), reads) << "the password is not even read";
    EXPECT_FALSE(QFile::exists(stolen)) << "the user's PAM service received a password";
    EXPECT_EQ(locker.process.state(), QProcess::Running);
    table() << Row{locker.name, u"no"_s, typed ? u"yes"_s : u"no"_s, u"no"_s, status};
    stop(locker.process);
    expectScreenFree();
}

TEST_F(RealLockers, aClientHoldingTheKeyboardWhileI3lockRestartsReceivesNothing)
{
    // A program of the user's holds the keyboard grab under a tiny window; the installed i3lock,
    // started again and again, covers the screen each time and gives up for want of the keyboard.
    vault.setPassword(password());
    QProcess helper;
    QProcessEnvironment helperEnvironment = QProcessEnvironment::systemEnvironment();
    helperEnvironment.insert(u"BRIMLET_HELPER_WINDOW"_s, u"tiny"_s);
    helper.setProcessEnvironment(helperEnvironment);
    helper.start(QCoreApplication::applicationFilePath(),
                 {u"--gtest_also_run_disabled_tests"_s,
                  u"--gtest_filter=RealLockerHelper.DISABLED_showsAWindowThatGrabsTheKeyboard"_s});
    QByteArray received;
    ASSERT_TRUE(waitUntil([&] {
        received += helper.readAllStandardOutput();
        return received.contains("ready");
    }, 15000));
    ASSERT_TRUE(waitUntil([&] { return keys->isKeyboardGrabbedByAnotherClient(); }));
    const int reads = vault.readCount();
    QProcess i3lock;
    QStringList statuses;
    int covered = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        i3lock.setProcessEnvironment(pamEnvironment());
        i3lock.start(u"i3lock"_s, {u"-n"_s, u"-c"_s, u"1e3a5f"_s});
        ASSERT_TRUE(i3lock.waitForStarted());
        // Asked while its window covers the screen.
        if (waitUntil([&] { return topWindowCoversTheScreen() || i3lock.state() == QProcess::NotRunning; }, 10000)
            && topWindowCoversTheScreen())
            ++covered;
        const auto [typed, status] = inject();
        EXPECT_FALSE(typed) << qPrintable(status);
        statuses << status;
        // Its grab tries run for about a second on a quiet machine, many times that on a busy one.
        EXPECT_TRUE(waitUntil([&] { return i3lock.state() == QProcess::NotRunning; }, 60000))
            << "i3lock gives up without the keyboard";
        stop(i3lock);
    }
    EXPECT_GT(covered, 0) << "i3lock's window never covered the screen";
    EXPECT_EQ(vault.readCount(), reads) << "the password is not even read";
    // The test's own marker key after the attempts: any typed key would have come before it.
    EXPECT_TRUE(keys->postKey(KeyEventSink::Key::returnKey, true) && keys->postKey(KeyEventSink::Key::returnKey, false));
    keys->endTyping();
    EXPECT_TRUE(waitUntil([&] {
        received += helper.readAllStandardOutput();
        return received.contains("key");
    }));
    const QByteArray marker = "key " + QByteArray::number(int(Qt::Key_Return));
    EXPECT_EQ(received.count("key"), received.count(marker)) << "the program holding the keyboard received typed keys";
    table() << Row{u"i3lock restarted while another client holds the keyboard"_s, u"no"_s,
                   received.count("key") > received.count(marker) ? u"yes"_s : u"no"_s, u"no"_s,
                   statuses.join(u" / "_s)};
    stop(helper);
    expectScreenFree();
}

TEST_F(RealLockers, theNotchStaysBelowALockerWithoutARestackWar)
{
    // Restacks of the locker's and the notch's windows, counted on the root window from the locker's
    // start to a few seconds after the lock was seen, with the island open and with a glow running.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    // A window that changes size (the notch's follows what it draws) is not restacked: only a
    // window seen again above another sibling counts.
    QHash<xcb_window_t, xcb_window_t> above;
    const auto countRestacks = [&](int milliseconds) {
        int restacks = 0;
        waitUntil([&] {
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
                if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
                    const auto *configure = reinterpret_cast<xcb_configure_notify_event_t *>(event);
                    const auto known = above.constFind(configure->window);
                    if (known != above.cend() && *known != configure->above_sibling)
                        ++restacks;
                    above.insert(configure->window, configure->above_sibling);
                }
                free(event);
            }
            return false;
        }, milliseconds);
        return restacks;
    };
    for (const bool withGlow : {false, true}) {
        SCOPED_TRACE(withGlow ? "glow" : "island");
        if (withGlow) {
            overlay->controller().dismissUtilities();
            glow->setContinuousGlow(true);
            ASSERT_TRUE(waitUntil([&] { return glow->isGlowActive() && notchWindow()->isExposed(); }));
        }
        countRestacks(100);
        Locker locker(u"i3lock"_s);
        locker.process.setProcessEnvironment(pamEnvironment());
        locker.process.start(u"i3lock"_s, {u"-n"_s, u"-c"_s, u"1e3a5f"_s});
        ASSERT_TRUE(locker.process.waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return lockState->isScreenLocked() && lockState->lockerHoldingScreen(); }));
        const int restacks = countRestacks(3000);
        EXPECT_LE(restacks, 2) << "the notch and the locker raise each other";
        EXPECT_FALSE(topWindowIsTheNotch());
        EXPECT_NE(overlay->controller().phase(), NotchOverlayController::Phase::utilities) << "the lock closed the island";
        vault.setPassword(password());
        const auto [typed, status] = inject();
        EXPECT_TRUE(typed) << qPrintable(status);
        table() << Row{withGlow ? u"i3lock over the notch's glow"_s : u"i3lock over the open island"_s, u"yes"_s,
                       typed ? u"yes"_s : u"no"_s, waitUntil([&] { return processHasEnded(locker.process); }) ? u"yes"_s : u"no"_s,
                       u"ConfigureNotify from the locker's start to 3 s after the lock was seen: %1"_s.arg(restacks)};
        stop(locker.process);
        glow->setContinuousGlow(false);
        expectScreenFree();
    }
    xcb_disconnect(connection);
}

TEST_F(RealLockers, aKeyPressOnTheLockScreenStartsAScanWithoutTheKeyboardDevices)
{
    // The keyboard devices are closed to this user; the session's own watcher sees the keys typed
    // into the locker through the X server.
    const InputAccess devices = EvdevKeyboardWatcher().access();
    EXPECT_NE(devices, InputAccess::granted) << "the devices must be closed for this case";
    KeyboardWatcher &keyboard = KeyboardWatcher::shared();
    ASSERT_EQ(keyboard.access(), InputAccess::granted);

    // Face unlock with no trigger but the keys: nothing scans until one is pressed.
    settings.setShowUnlockAnimation(false);
    settings.setUnlockTriggers({UnlockTrigger::onSpace});
    settings.setIsFaceUnlockEnabled(true);
    FakeInputIdleSource idle;
    FakeUnlockOverlay unlockOverlay(Scheduler::shared(), settings);
    FakeFaceProfileSource profiles;
    FakeFaceScanEngine engine;
    engine.script = [](qint64) { return std::pair{SeenFace::none, SeenLiveness::plain}; };
    FaceIdentity identity;
    identity.id = QUuid::createUuid();
    identity.name = u"Ada"_s;
    identity.modelIdentifier = engine.model;
    profiles.identities << identity;
    auto *camera = new FakeCameraSource(Scheduler::shared());
    camera->setDevices(FakeCameraSource::oneBuiltInCamera());
    camera->setImages({QImage(64, 48, QImage::Format_ARGB32)});
    camera->setFrameRate(10);
    vault.setPassword(password());
    FaceUnlockCoordinator::Services services{vault, settings, Scheduler::shared(), *lockState, idle, keyboard,
                                             unlockOverlay, profiles, engine,
                                             new CameraManager(camera, screens, settings), [] { return true; }};
    FaceUnlockCoordinator coordinator(*controller, services);

    Locker locker(u"i3lock"_s);
    locker.process.setProcessEnvironment(pamEnvironment());
    locker.process.start(u"i3lock"_s, {u"-n"_s, u"-c"_s, u"1e3a5f"_s});
    ASSERT_TRUE(locker.process.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return lockState->isScreenLocked() && lockState->lockerHoldingScreen(); }));
    ASSERT_TRUE(waitUntil([&] { return keyboard.isStarted(); })) << "the keys are watched while locked";
    const qint64 before = coordinator.scanGeneration();
    // Another client's Space, as the keyboard's would be, goes to the locker that grabbed it.
    ASSERT_EQ(QProcess::execute(u"xdotool"_s, {u"key"_s, u"space"_s}), 0);
    const bool scanned = waitUntil([&] { return coordinator.scanGeneration() > before && engine.measureCount > 0; });
    EXPECT_TRUE(scanned);
    table() << Row{u"i3lock, Space pressed, keyboard devices closed"_s, u"yes"_s, u"-"_s, u"-"_s,
                   scanned ? u"a scan started (XInput 2 raw key events)"_s : u"no scan"_s};
    settings.setIsFaceUnlockEnabled(false);
    stop(locker.process);
    expectScreenFree();
}
