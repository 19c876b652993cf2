#include "AppDelegate.h"
#include "FakeShell.h"
#include "InstanceChannel.h"
#include "ShowIslandCommand.h"
#include "TerminalNoise.h"

#include "BrimletSettings.h"
#include "DefaultsStore.h"
#include "FakeAppWindowSystem.h"
#include "FakeCredentialVault.h"
#include "FakeKeyEventSink.h"
#include "FakeLockStateSource.h"
#include "FakeTrayArea.h"
#include "ManualClock.h"
#include "PasswordUnlockController.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <future>
#include <optional>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Shell : ::testing::Test {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeCredentialVault vault;
    FakeKeyEventSink keys;
    FakeLockStateSource lockState;
    PasswordUnlockController poc{vault, keys, lockState, clock};
    FakeShellOverlay overlay;
    FakeAppWindowSystem windows;
    FakeTrayArea trayArea;
    FakeOnboardingGate onboarding;
    bool withOnboarding = true;
    QStringList launchOrder;
    int updaterStarts = 0;
    int keyClears = 0;
    int uninstallPrompts = 0;
    int quits = 0;
    bool presentingUpdateUI = false;
    bool hasStoredFace = false;
    // Settings read from a file, in place of `settings`, where a test writes that file.
    QTemporaryDir settingsFolder;
    std::unique_ptr<DefaultsStore> fileDefaults;
    std::unique_ptr<BrimletSettings> fileSettings;
    std::unique_ptr<AppDelegate> delegate;

    // How the settings file is found: its bytes, kept from its reader by its mode (0200), or a
    // pipe in its place (which root cannot read either).
    enum class SettingsFile { readable, writeOnly, pipe };

    QString settingsPath() const { return settingsFolder.filePath(QStringLiteral("defaults.json")); }

    BrimletSettings &settingsFrom(const QByteArray &file, SettingsFile kind = SettingsFile::readable)
    {
        delegate.reset();
        fileSettings.reset();
        fileDefaults.reset();
        QDir(settingsFolder.path()).removeRecursively();
        QDir().mkpath(settingsFolder.path());
        const QString path = settingsPath();
        if (kind == SettingsFile::pipe) {
            EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile out(path);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(file);
            out.close();
            if (kind == SettingsFile::writeOnly) {
                EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 0200), 0);
            }
        }
        fileDefaults = std::make_unique<DefaultsStore>(path);
        fileSettings = std::make_unique<BrimletSettings>(*fileDefaults);
        return *fileSettings;
    }

    AppDelegate &make()
    {
        AppDelegate::Services services{
            fileSettings ? *fileSettings : settings,
            poc,
            overlay,
            windows,
            trayArea,
            withOnboarding ? &onboarding : nullptr,
            [this] { launchOrder << QStringLiteral("services"); },
            [this] { ++updaterStarts; },
            [this] { return presentingUpdateUI; },
            [this] { ++keyClears; },
            [this] { ++uninstallPrompts; },
            [this] { ++quits; },
            [] { return QIcon(); },
            [this] { return hasStoredFace; },
            &scheduler,
        };
        delegate = std::make_unique<AppDelegate>(services);
        return *delegate;
    }

    AppDelegate &launch()
    {
        make();
        delegate->applicationStarting();
        delegate->applicationStarted();
        return *delegate;
    }

    void setGates(bool completed, bool acknowledged)
    {
        settings.setHasCompletedOnboarding(completed);
        settings.setHasAcknowledgedSecurityNotice(acknowledged);
    }

    QAction *item(const QString &title)
    {
        for (QAction *action : delegate->statusMenu()->actions())
            if (action->text() == title)
                return action;
        return nullptr;
    }

    void drainEvents()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(Shell, launchPassesTheGatesInOrder)
{
    struct Row {
        const char *tag;
        bool completed;
        bool acknowledged;
        bool hasOnboarding;
        int firstRunStarts;
        int noticesShown;
        bool hoverAndUpdaterAtLaunch;
    };
    const Row rows[] = {
        {"first launch shows the flow", false, false, true, 1, 0, false},
        {"first launch, notice flag set, still the flow", false, true, true, 1, 0, false},
        {"earlier version shows the notice", true, false, true, 0, 1, false},
        {"both passed", true, true, true, 0, 0, true},
        {"no onboarding flow in this build continues at once", false, false, false, 0, 0, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        onboarding = FakeOnboardingGate();
        overlay = FakeShellOverlay();
        windows.calls.clear();
        launchOrder.clear();
        updaterStarts = 0;
        withOnboarding = row.hasOnboarding;
        setGates(row.completed, row.acknowledged);
        // The tray icon comes once the gates built what they show: a user may click it at once.
        int hoverAtIcon = -1;
        int firstRunsAtIcon = -1;
        trayArea.onItemMade = [&] {
            hoverAtIcon = overlay.hoverEnabled;
            firstRunsAtIcon = onboarding.firstRunStarts;
        };
        launch();
        trayArea.onItemMade = nullptr;
        EXPECT_EQ(hoverAtIcon, row.hoverAndUpdaterAtLaunch ? 1 : 0);
        EXPECT_EQ(firstRunsAtIcon, row.firstRunStarts);
        EXPECT_EQ(launchOrder, QStringList{QStringLiteral("services")});
        EXPECT_EQ(windows.taskbarPresence(), TaskbarPresence::trayOnly);
        EXPECT_EQ(onboarding.firstRunStarts, row.firstRunStarts);
        EXPECT_EQ(onboarding.noticesShown, row.noticesShown);
        EXPECT_EQ(overlay.hoverEnabled, row.hoverAndUpdaterAtLaunch ? 1 : 0);
        EXPECT_EQ(updaterStarts, row.hoverAndUpdaterAtLaunch ? 1 : 0);
        EXPECT_FALSE(windows.calls.contains(QStringLiteral("withEntry")));
    }
}

TEST_F(Shell, completingTheFirstRunEnablesHoverOpensSettingsAndStartsTheUpdater)
{
    setGates(false, false);
    settings.setOnboardingResumeStep(OnboardingStep::enroll);
    launch();
    EXPECT_EQ(onboarding.lastResumeStep, OnboardingStep::enroll);
    ASSERT_TRUE(onboarding.completeFirstRun);

    // The flow sets its flags before it completes.
    setGates(true, true);
    windows.calls.clear();
    onboarding.completeFirstRun();
    EXPECT_EQ(overlay.hoverEnabled, 1);
    EXPECT_EQ(updaterStarts, 1);
    EXPECT_EQ(windows.taskbarPresence(), TaskbarPresence::withEntry);
    EXPECT_TRUE(windows.calls.contains(QStringLiteral("raiseAll")));
    drainEvents();
    EXPECT_EQ(windows.calls.count(QStringLiteral("raiseFirst")), 2);
}

TEST_F(Shell, completingTheNoticeStartsTheUpdaterOnceAndOpensNoWindow)
{
    setGates(true, false);
    launch();
    ASSERT_TRUE(onboarding.completeNotice);
    onboarding.completeNotice();
    EXPECT_EQ(overlay.hoverEnabled, 1);
    EXPECT_EQ(updaterStarts, 1);
    EXPECT_EQ(windows.taskbarPresence(), TaskbarPresence::trayOnly);

    // Until acknowledged, the session item shows the notice again; its completion starts nothing new.
    delegate->toggleSession();
    EXPECT_EQ(onboarding.noticesShown, 2);
    onboarding.completeNotice();
    EXPECT_EQ(updaterStarts, 1);
    EXPECT_EQ(keyClears, 0);
}

TEST_F(Shell, revealSettingsWindowFollowsTheGates)
{
    struct Row {
        const char *tag;
        bool completed;
        bool acknowledged;
        bool flowOnScreen;
        bool settingsAction;
        QStringList calls;
        int firstRunStarts;
        int noticesShown;
    };
    const Row rows[] = {
        {"notice pending", true, false, false, true,
         {"closeMain", "trayOnly", "activate"}, 0, 1},
        {"onboarding pending", false, false, false, true,
         {"closeMain", "trayOnly", "activate"}, 1, 0},
        {"onboarding already on screen", false, false, true, true, {"activate"}, 0, 0},
        {"both passed, with the settings scene", true, true, false, true, {"withEntry", "activate"}, 0, 0},
        {"both passed, no scene yet", true, true, false, false, {"withEntry", "raiseAll", "activate"}, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        onboarding = FakeOnboardingGate();
        make();
        setGates(row.completed, row.acknowledged);
        overlay.showingOnboarding = row.flowOnScreen;
        int opened = 0;
        if (row.settingsAction)
            delegate->openSettingsWindowAction = [&opened] { ++opened; };
        windows.calls.clear();
        EXPECT_FALSE(delegate->applicationShouldHandleReopen());
        EXPECT_EQ(windows.calls, row.calls);
        EXPECT_EQ(onboarding.firstRunStarts, row.firstRunStarts);
        EXPECT_EQ(onboarding.noticesShown, row.noticesShown);
        EXPECT_EQ(opened, row.completed && row.acknowledged && row.settingsAction ? 1 : 0);
        drainEvents();
    }
}

TEST_F(Shell, taskbarPresenceFollowsTheSettingsWindow)
{
    setGates(true, true);
    launch();
    EXPECT_EQ(windows.taskbarPresence(), TaskbarPresence::trayOnly);

    QObject settingsWindow, otherWindow;
    delegate->revealSettingsWindow();
    windows.visibleMainWindows = {&settingsWindow, &otherWindow};
    EXPECT_EQ(windows.taskbarPresence(), TaskbarPresence::withEntry);

    // Another main window still shows: the policy stays.
    windows.close(&settingsWindow);
    EXPECT_EQ(windows.taskbarPresence(), TaskbarPresence::withEntry);

    // The update framework shows its dialog: closing the last window keeps the taskbar entry.
    presentingUpdateUI = true;
    windows.close(&otherWindow);
    EXPECT_EQ(windows.taskbarPresence(), TaskbarPresence::withEntry);

    presentingUpdateUI = false;
    windows.visibleMainWindows = {&settingsWindow};
    windows.close(&settingsWindow);
    EXPECT_EQ(windows.taskbarPresence(), TaskbarPresence::trayOnly);

    // The update framework's window makes it a regular application again.
    delegate->updateUIWillPresent();
    EXPECT_EQ(windows.taskbarPresence(), TaskbarPresence::withEntry);
}

TEST_F(Shell, statusItemExistsExactlyWhileShownInTheTray)
{
    setGates(true, true);
    settings.setShowsInTray(false);
    launch();
    EXPECT_FALSE(delegate->hasStatusItem());
    EXPECT_EQ(trayArea.itemsMade, 0);

    settings.setShowsInTray(true);
    ASSERT_TRUE(delegate->hasStatusItem());
    EXPECT_EQ(trayArea.liveItems, 1);
    EXPECT_EQ(trayArea.last->menu.data(), delegate->statusMenu());
    EXPECT_FALSE(trayArea.last->image.isNull());
    // A click the tray host hands to the application rather than showing the menu: as a click on
    // the application's icon, it reveals the settings window.
    ASSERT_TRUE(trayArea.last->onActivated);
    int opened = 0;
    delegate->openSettingsWindowAction = [&opened] { ++opened; };
    trayArea.last->onActivated();
    EXPECT_EQ(opened, 1);
    drainEvents();

    struct Entry {
        QString title;
        QString shortcut;
        QString symbol;
    };
    const QList<Entry> expected = {
        {QStringLiteral("Session Locked"), QString(), QStringLiteral("lock.fill")},
        // The settings window's shortcut for the same command (Ctrl+U deletes a line in text fields).
        {QStringLiteral("Show Brimlet Island"), QStringLiteral("Ctrl+Alt+U"), QString()},
        {QStringLiteral("Settings"), QStringLiteral("Ctrl+,"), QStringLiteral("gearshape.fill")},
        {QString(), QString(), QString()},
        {QStringLiteral("Uninstall Brimlet\u2026"), QString(), QStringLiteral("trash.fill")},
        {QStringLiteral("Quit"), QStringLiteral("Ctrl+Q"), QStringLiteral("xmark.circle.fill")},
    };
    const QList<QAction *> actions = delegate->statusMenu()->actions();
    ASSERT_EQ(actions.size(), expected.size());
    for (qsizetype i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(expected[i].title.toStdString());
        EXPECT_EQ(actions[i]->isSeparator(), expected[i].title.isEmpty());
        EXPECT_EQ(actions[i]->text(), expected[i].title);
        EXPECT_EQ(actions[i]->shortcut().toString(), expected[i].shortcut);
        EXPECT_EQ(actions[i]->property("symbol").toString(), expected[i].symbol);
    }

    // Setting it again keeps the same item.
    settings.setShowsInTray(true);
    EXPECT_EQ(trayArea.itemsMade, 1);

    settings.setShowsInTray(false);
    EXPECT_FALSE(delegate->hasStatusItem());
    EXPECT_EQ(delegate->sessionMenuItem(), nullptr);
    EXPECT_EQ(trayArea.liveItems, 0);

    // Shown again, it is built from scratch.
    settings.setShowsInTray(true);
    EXPECT_EQ(trayArea.itemsMade, 2);
    EXPECT_EQ(delegate->statusMenu()->actions().size(), expected.size());

    // A tray host that draws the menu itself (Plasma's panel) never hands its keys over: the menu
    // shows no key that would do nothing there.
    settings.setShowsInTray(false);
    trayArea.hostShowsMenusItself = true;
    settings.setShowsInTray(true);
    const QList<QAction *> hosted = delegate->statusMenu()->actions();
    ASSERT_EQ(hosted.size(), expected.size());
    for (qsizetype i = 0; i < hosted.size(); ++i) {
        SCOPED_TRACE(expected[i].title.toStdString());
        EXPECT_EQ(hosted[i]->text(), expected[i].title);
        EXPECT_TRUE(hosted[i]->shortcut().isEmpty());
    }
}

TEST_F(Shell, noTrayStillInstallsTheItemForALaterTray)
{
    trayArea.available = false;
    setGates(true, true);
    launch();
    EXPECT_TRUE(delegate->hasStatusItem());
}

// Without a tray nothing would show that Brimlet runs: the settings window opens at launch, once
// the gates are passed, and offers the menu until a tray host appears.
TEST_F(Shell, withoutATrayHostTheSettingsWindowOpensAtLaunchUntilATrayAppears)
{
    struct Row {
        const char *tag;
        bool trayAtLaunch;
        bool completed;
        bool opensSettings;
    };
    const Row rows[] = {
        {"no tray, set up: the window opens", false, true, true},
        {"a tray: nothing opens", true, true, false},
        {"no tray, first start: the setup flow, not the window", false, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        trayArea.available = row.trayAtLaunch;
        windows.calls.clear();
        setGates(row.completed, true);
        int windowOpens = 0;
        make();
        delegate->openSettingsWindowAction = [&windowOpens] { ++windowOpens; };
        int trayChanges = 0;
        QObject::connect(delegate.get(), &AppDelegate::trayStateChanged, [&trayChanges] { ++trayChanges; });
        delegate->applicationStarting();
        delegate->applicationStarted();
        EXPECT_EQ(windowOpens, row.opensSettings ? 1 : 0);
        EXPECT_EQ(delegate->trayHostRuns(), row.trayAtLaunch);
        EXPECT_EQ(delegate->showsStatusMenuInTray(), row.trayAtLaunch);
        EXPECT_EQ(scheduler.pendingCount(), 0) << "the tray host is heard of, not polled";

        // A tray host starts later: the icon shows the menu and the window stops offering it.
        trayChanges = 0;
        trayArea.setAvailable(true);
        EXPECT_TRUE(delegate->showsStatusMenuInTray());
        EXPECT_EQ(trayChanges, row.trayAtLaunch ? 0 : 1);
        EXPECT_EQ(scheduler.pendingCount(), 0);
        EXPECT_EQ(windowOpens, row.opensSettings ? 1 : 0) << "the window is not opened again";
        delegate.reset();
    }
}

// A tray host that ends while Brimlet runs (a panel restarting or crashing) leaves nothing on
// screen that leads back in: once it has stayed away a few seconds the settings window opens with
// the menu, as at a start without a tray; a host that returns shows the icon and takes the menu
// back. A panel back within the limit opens nothing.
TEST_F(Shell, aTrayHostThatEndsIsStoodInForByTheSettingsWindow)
{
    using namespace std::chrono_literals;
    struct Row {
        const char *tag;
        Duration away;
        bool showsInTray;
        bool completed;
        bool opensSettings;
    };
    const Row rows[] = {
        {"the panel crashed", 20s, true, true, true},
        {"the panel restarted at once", 3s, true, true, false},
        {"the panel back within the limit", 5s, true, true, false},
        {"no item to show", 20s, false, true, false},
        {"the setup flow shows", 20s, true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        trayArea.available = true;
        setGates(row.completed, true);
        settings.setShowsInTray(row.showsInTray);
        int windowOpens = 0;
        make();
        delegate->openSettingsWindowAction = [&windowOpens] { ++windowOpens; };
        delegate->applicationStarting();
        delegate->applicationStarted();
        ASSERT_TRUE(delegate->trayHostRuns());
        clock.advance(60s);
        EXPECT_EQ(windowOpens, 0);

        trayArea.setAvailable(false);
        EXPECT_FALSE(delegate->trayHostRuns()) << "the host's end is seen as it is announced";
        EXPECT_FALSE(delegate->showsStatusMenuInTray());
        clock.advance(row.away);
        trayArea.setAvailable(true);
        EXPECT_EQ(windowOpens, row.opensSettings ? 1 : 0);
        EXPECT_TRUE(delegate->trayHostRuns());
        EXPECT_EQ(delegate->showsStatusMenuInTray(), row.showsInTray);
        EXPECT_EQ(trayArea.liveItems, row.showsInTray ? 1 : 0) << "the same item shows in the host that returned";
        clock.advance(60s);
        EXPECT_EQ(windowOpens, row.opensSettings ? 1 : 0) << "opened once";
        delegate.reset();
    }
}

// A settings file found damaged at start loses the settings that said setup was finished: a user
// whose face and password are stored is not sent through setup again (the keyring may answer a
// while later), and the settings window opens to say what happened, also with a tray; with no face
// or no password setup shows, as for a new user. What could be read of the file counts as before.
// A file that cannot be read counts the same, says where it is and why, and is never written.
TEST_F(Shell, aDamagedSettingsFileSendsThroughSetupOnlyWhoHasNothingStored)
{
    using namespace std::chrono_literals;
    const QByteArray setUp = "{\n  \"format\": 1,\n  \"values\": {\n"
                             "    \"BrimletSettings.hasAcknowledgedSecurityNotice\": {\n      \"type\": \"bool\",\n"
                             "      \"value\": true\n    },\n"
                             "    \"BrimletSettings.hasCompletedOnboarding\": {\n      \"type\": \"bool\",\n"
                             "      \"value\": true\n    },\n"
                             "    \"utilities.quickNote\": {\n      \"type\": \"string\",\n      \"value\": \"milk\"\n    }\n";
    enum class Keyring { answersAtOnce, answersLater, neverStoredOne };
    struct Row {
        const char *tag;
        QByteArray file;
        bool face;
        Keyring keyring;
        bool setupShows;
        SettingsFile kind = SettingsFile::readable;
    };
    const QByteArray whole = setUp + "  }\n}\n";
    const Row rows[] = {
        {"random bytes; face and password stored", "\x8f\x01zq\xff\x13", true, Keyring::answersAtOnce, false},
        {"empty; the keyring answers a while later", "", true, Keyring::answersLater, false},
        {"empty; a face but no password", "", true, Keyring::neverStoredOne, true},
        {"empty; nothing stored", "", false, Keyring::neverStoredOne, true},
        {"cut short after what says setup was finished", setUp.left(setUp.size() - 40), false, Keyring::neverStoredOne, false},
        {"mode 0200; face and password stored", whole, true, Keyring::answersAtOnce, false, SettingsFile::writeOnly},
        {"mode 0200; the keyring answers a while later", whole, true, Keyring::answersLater, false, SettingsFile::writeOnly},
        {"mode 0200; nothing stored", whole, false, Keyring::neverStoredOne, true, SettingsFile::writeOnly},
        {"a pipe in its place; face and password stored", "", true, Keyring::answersAtOnce, false, SettingsFile::pipe},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        if (row.kind == SettingsFile::writeOnly && ::geteuid() == 0) {
            // Root reads a 0200 file; the pipe's row stands for an unreadable file there.
            std::printf("skipped \"%s\": root reads a file of mode 0200\n", row.tag);
            continue;
        }
        BrimletSettings &damaged = settingsFrom(row.file, row.kind);
        ASSERT_TRUE(damaged.settingsFileWasDamaged());
        ASSERT_FALSE(damaged.damagedFileNotice().isEmpty());
        if (row.kind != SettingsFile::readable) {
            EXPECT_TRUE(damaged.damagedFileNotice().contains(settingsPath())) << damaged.damagedFileNotice().toStdString();
            EXPECT_TRUE(damaged.damagedFileNotice().contains(row.kind == SettingsFile::pipe
                                                                 ? QStringLiteral("(it is not a regular file)")
                                                                 : QStringLiteral("(Permission denied)")))
                << damaged.damagedFileNotice().toStdString();
        }
        hasStoredFace = row.face;
        vault.setHasPassword(row.keyring == Keyring::answersAtOnce);
        poc.refreshCredentialStatus();
        onboarding.firstRunStarts = 0;
        int windowOpens = 0;
        make();
        delegate->openSettingsWindowAction = [&windowOpens] { ++windowOpens; };
        delegate->applicationStarting();
        delegate->applicationStarted();
        if (row.keyring == Keyring::answersLater) {
            clock.advance(AppDelegate::storedPasswordWait - 1s);
            EXPECT_EQ(onboarding.firstRunStarts, 0) << "the keyring may still answer";
            delegate->openSettingsWindow();
            EXPECT_EQ(windowOpens, 0) << "nothing shows before it is decided";
            vault.setHasPassword(true);
            poc.refreshCredentialStatus();
        }
        clock.advance(AppDelegate::storedPasswordWait);
        EXPECT_EQ(onboarding.firstRunStarts, row.setupShows ? 1 : 0);
        EXPECT_EQ(damaged.hasCompletedOnboarding(), !row.setupShows);
        EXPECT_EQ(windowOpens, row.setupShows ? 0 : 1) << "the window says what happened";
        EXPECT_EQ(overlay.hoverEnabled > 0, !row.setupShows);
        overlay.hoverEnabled = 0;
        delegate.reset();
        const QFileInfo left(settingsPath());
        if (row.kind == SettingsFile::pipe) {
            EXPECT_FALSE(left.isFile()) << "the pipe is left in its place";
            EXPECT_TRUE(left.exists());
        } else if (row.kind == SettingsFile::writeOnly) {
            EXPECT_EQ(left.permissions() & (QFile::ReadOwner | QFile::WriteOwner), QFile::WriteOwner);
            QFile::setPermissions(settingsPath(), QFile::ReadOwner | QFile::WriteOwner);
            QFile kept(settingsPath());
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), row.file) << "nothing wrote over it";
        }
        if (row.kind != SettingsFile::readable) {
            EXPECT_EQ(QDir(settingsFolder.path()).entryList(QStringList{QStringLiteral("defaults.json.*")},
                                                            QDir::Files | QDir::Dirs | QDir::System),
                      QStringList())
                << "nothing was moved aside";
        }
    }
    // A whole file says nothing and opens nothing.
    BrimletSettings &readable = settingsFrom(whole);
    EXPECT_FALSE(readable.settingsFileWasDamaged());
    EXPECT_EQ(readable.damagedFileNotice(), QString());
    int windowOpens = 0;
    make();
    delegate->openSettingsWindowAction = [&windowOpens] { ++windowOpens; };
    delegate->applicationStarting();
    delegate->applicationStarted();
    EXPECT_EQ(windowOpens, 0);
}

// Switching the item off leaves the menu to the window even with a tray.
TEST_F(Shell, switchingTheItemOffOrOnTellsTheWindow)
{
    setGates(true, true);
    launch();
    int trayChanges = 0;
    QObject::connect(delegate.get(), &AppDelegate::trayStateChanged, [&trayChanges] { ++trayChanges; });
    settings.setShowsInTray(false);
    EXPECT_EQ(trayChanges, 1);
    EXPECT_FALSE(delegate->showsStatusMenuInTray());
    settings.setShowsInTray(true);
    EXPECT_EQ(trayChanges, 2);
    EXPECT_TRUE(delegate->showsStatusMenuInTray());
}

TEST_F(Shell, menuActionsReachTheirTargets)
{
    setGates(true, true);
    launch();
    item(QStringLiteral("Show Brimlet Island"))->trigger();
    EXPECT_EQ(overlay.calls, QStringList{QStringLiteral("presentUtilities(1)")});
    item(QStringLiteral("Uninstall Brimlet\u2026"))->trigger();
    EXPECT_EQ(uninstallPrompts, 1);
    item(QStringLiteral("Quit"))->trigger();
    EXPECT_EQ(quits, 1);
    windows.calls.clear();
    item(QStringLiteral("Settings"))->trigger();
    EXPECT_EQ(windows.taskbarPresence(), TaskbarPresence::withEntry);
    EXPECT_EQ(windows.calls.last(), QStringLiteral("activate"));
    drainEvents();
}

TEST_F(Shell, sessionItemRefreshesWhenTheMenuOpensAndTogglesTheSession)
{
    setGates(true, true);
    launch();
    QAction *session = delegate->sessionMenuItem();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->text(), QStringLiteral("Session Locked"));

    // Unlocking from the menu asks the owner through the session controller.
    session->trigger();
    EXPECT_TRUE(poc.isSessionUnlocked());
    EXPECT_FALSE(vault.lastReason().isEmpty());
    EXPECT_EQ(session->text(), QStringLiteral("Session Locked"));
    Q_EMIT delegate->statusMenu()->aboutToShow();
    EXPECT_EQ(session->text(), QStringLiteral("Session Unlocked"));
    EXPECT_EQ(session->property("symbol").toString(), QStringLiteral("lock.open.fill"));

    // Locking drops the cached key.
    session->trigger();
    EXPECT_EQ(keyClears, 1);
    EXPECT_FALSE(poc.isSessionUnlocked());
    Q_EMIT delegate->statusMenu()->aboutToShow();
    EXPECT_EQ(session->text(), QStringLiteral("Session Locked"));
    EXPECT_EQ(session->property("symbol").toString(), QStringLiteral("lock.fill"));
}

TEST_F(Shell, brandIconFallsBackToTheBundledImage)
{
    make();
    const QIcon icon = delegate->createBrandMenuIcon(18);
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(18, 18).toImage().allGray());
}

TEST(ShowIslandCommand, ctrlAltUOpensTheIsland)
{
    int shown = 0;
    ShowIslandCommand command([&shown] { ++shown; });
    QWindow window;
    window.installEventFilter(&command);
    struct Row {
        Qt::KeyboardModifiers modifiers;
        int key;
        int shown;
    };
    for (const Row &row : {Row{Qt::ControlModifier | Qt::AltModifier, Qt::Key_U, 1},
                           Row{Qt::ControlModifier, Qt::Key_U, 0}, Row{Qt::ControlModifier | Qt::AltModifier, Qt::Key_I, 0}}) {
        shown = 0;
        QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers);
        QCoreApplication::sendEvent(&window, &press);
        EXPECT_EQ(shown, row.shown);
    }
}

namespace {

using Start = InstanceChannel::Start;

// Serves the channel's requests until the second start, on its own thread, has decided.
Start secondStart(const QString &folder, std::chrono::milliseconds wait, bool serve,
                  InstanceChannel::Request request = InstanceChannel::Request::reopen)
{
    auto second = std::async(std::launch::async,
                             [folder, wait, request] { return InstanceChannel(folder).start(wait, request); });
    while (second.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        if (serve)
            QCoreApplication::processEvents();
    return second.get();
}

} // namespace

TEST(InstanceChannel, aSecondStartReachesTheFirst)
{
    QTemporaryDir folder;
    InstanceChannel first(folder.path());
    ASSERT_EQ(first.start(), Start::first);
    int reopens = 0;
    QObject::connect(&first, &InstanceChannel::reopenRequested, [&reopens] { ++reopens; });
    EXPECT_EQ(secondStart(folder.path(), std::chrono::seconds(10), true), Start::handedOver);
    EXPECT_EQ(reopens, 1);
}

// The desktop entry's actions reach the running copy, each as its own request.
TEST(InstanceChannel, eachRequestOfASecondStartReachesTheFirstAsItself)
{
    using Request = InstanceChannel::Request;
    QTemporaryDir folder;
    InstanceChannel first(folder.path());
    ASSERT_EQ(first.start(), Start::first);
    QStringList heard;
    QObject::connect(&first, &InstanceChannel::reopenRequested, [&heard] { heard << QStringLiteral("reopen"); });
    QObject::connect(&first, &InstanceChannel::showIslandRequested, [&heard] { heard << QStringLiteral("island"); });
    QObject::connect(&first, &InstanceChannel::showSettingsRequested, [&heard] { heard << QStringLiteral("settings"); });
    for (const Request request : {Request::showIsland, Request::showSettings, Request::reopen})
        EXPECT_EQ(secondStart(folder.path(), std::chrono::seconds(10), true, request), Start::handedOver);
    EXPECT_EQ(heard, (QStringList{QStringLiteral("island"), QStringLiteral("settings"), QStringLiteral("reopen")}));
}

// The first start's event loop is not running yet: the second must not take its socket over and
// run as a second copy; the first brings itself forward once it serves.
TEST(InstanceChannel, aSecondStartDuringTheFirstsStartUpLeavesItRunning)
{
    QTemporaryDir folder;
    InstanceChannel first(folder.path());
    ASSERT_EQ(first.start(), Start::first);
    int reopens = 0;
    QObject::connect(&first, &InstanceChannel::reopenRequested, [&reopens] { ++reopens; });

    EXPECT_EQ(secondStart(folder.path(), std::chrono::milliseconds(300), false), Start::alreadyStarting);
    EXPECT_TRUE(first.isListening());
    // A third start, while the first is still busy, decides the same.
    EXPECT_EQ(secondStart(folder.path(), std::chrono::milliseconds(100), false), Start::alreadyStarting);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reopens >= 1; }, 5000)) << "the waiting request is served";
    EXPECT_EQ(secondStart(folder.path(), std::chrono::seconds(10), true), Start::handedOver);
}

TEST(InstanceChannel, aSocketLeftByAnEndedInstanceIsTakenOver)
{
    QTemporaryDir folder;
    {
        InstanceChannel ended(folder.path());
        ASSERT_EQ(ended.start(), Start::first);
    }
    {
        QFile stale(folder.filePath(QStringLiteral("app.fenwold.brimlet.instance")));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    InstanceChannel channel(folder.path());
    EXPECT_EQ(channel.start(), Start::first);
    EXPECT_TRUE(channel.isListening());
}

// The first start binds its socket before it has an application object: a second start's request
// waits there and is served once the first serves.
TEST(InstanceChannel, aRequestSentBeforeTheFirstServesIsServedThen)
{
    QTemporaryDir folder;
    InstanceChannel first(folder.path());
    ASSERT_EQ(first.claim(), Start::first);
    EXPECT_FALSE(first.isListening());
    int reopens = 0;
    QObject::connect(&first, &InstanceChannel::reopenRequested, [&reopens] { ++reopens; });
    auto second = std::async(std::launch::async, [&folder] {
        return InstanceChannel(folder.path()).claim(InstanceChannel::Request::reopen, std::chrono::seconds(10));
    });
    ASSERT_TRUE(first.serve());
    while (second.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_EQ(second.get(), Start::handedOver);
    EXPECT_EQ(reopens, 1);
}

// A first start that ends (a display that cannot be reached, say) after a second one sent its
// request leaves the lock to that second start, which then runs.
TEST(InstanceChannel, aSecondStartTakesOverFromAFirstThatEndsUnanswered)
{
    QTemporaryDir folder;
    // The first, by hand: the lock held and the socket bound.
    const int lock = ::open(QFile::encodeName(folder.filePath(QStringLiteral("app.fenwold.brimlet.lock"))).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("app.fenwold.brimlet.instance")));
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 4), 0);

    InstanceChannel second(folder.path());
    auto decided = std::async(std::launch::async, [&second] {
        return second.claim(InstanceChannel::Request::reopen, std::chrono::seconds(30));
    });
    const int peer = ::accept(listening, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    char request[8] = {};
    ASSERT_EQ(::read(peer, request, 7), 7);
    EXPECT_STREQ(request, "reopen\n");
    // The first ends without answering: its socket and its lock go.
    ::close(peer);
    ::close(listening);
    ::unlink(path.constData());
    ::close(lock);
    ASSERT_EQ(decided.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(decided.get(), Start::first);
    EXPECT_TRUE(second.serve());
}

namespace {

// Sets an environment variable for one scope and puts back what was there.
struct ScopedVariable {
    const char *name;
    std::optional<QByteArray> before;
    ScopedVariable(const char *variable, std::optional<QByteArray> value)
        : name(variable)
        , before(qEnvironmentVariableIsSet(variable) ? std::optional(qgetenv(variable)) : std::nullopt)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (before)
            qputenv(name, *before);
        else
            qunsetenv(name);
    }
};

} // namespace

// The `brimlet` program claims before it loads the application and hands the lock and socket over:
// a request sent in between waits and is served once the application serves; a later start then
// hands over, and once the application ends the next start is the first again.
TEST(InstanceChannel, aStartClaimedBeforeTheApplicationLoadedIsServedByIt)
{
    QTemporaryDir folder;
    const std::string path = QFile::encodeName(folder.path()).toStdString();
    InstanceClaim::Held held;
    {
        InstanceClaim program(path);
        ASSERT_EQ(program.claim(InstanceClaim::Request::showIsland, std::chrono::seconds(1)), Start::first);
        held = program.release();
    }
    auto waiting = std::async(std::launch::async, [path] {
        return InstanceClaim(path).claim(InstanceClaim::Request::showSettings, std::chrono::seconds(10));
    });
    {
        InstanceChannel application(folder.path());
        application.adopt(held);
        int settings = 0;
        QObject::connect(&application, &InstanceChannel::showSettingsRequested, [&settings] { ++settings; });
        ASSERT_TRUE(application.serve()) << application.problem().toStdString();
        while (waiting.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            QCoreApplication::processEvents();
        EXPECT_EQ(waiting.get(), Start::handedOver);
        EXPECT_EQ(settings, 1);
        EXPECT_EQ(secondStart(folder.path(), std::chrono::seconds(10), true), Start::handedOver);
    }
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("app.fenwold.brimlet.instance"))));
    InstanceClaim next(path);
    EXPECT_EQ(next.claim(InstanceClaim::Request::reopen, std::chrono::seconds(1)), Start::first);
}

// Without a private runtime folder the channel lives in the cache folder that the XDG rules name,
// decided without Qt; a relative one counts for nothing.
TEST(InstanceChannel, withoutARuntimeFolderTheChannelIsInTheUsersCacheFolder)
{
    ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    struct Row {
        const char *tag;
        std::optional<QByteArray> cache;
        std::optional<QByteArray> home;
        QString folder;
    };
    const Row rows[] = {
        {"cache folder", QByteArrayLiteral("/scratch/cache"), QByteArrayLiteral("/scratch/home"),
         QStringLiteral("/scratch/cache/Brimlet/instance")},
        {"no cache folder", std::nullopt, QByteArrayLiteral("/scratch/home"), QStringLiteral("/scratch/home/.cache/Brimlet/instance")},
        {"empty cache folder", QByteArray(), QByteArrayLiteral("/scratch/home/"), QStringLiteral("/scratch/home/.cache/Brimlet/instance")},
        {"relative cache folder", QByteArrayLiteral("cache"), QByteArrayLiteral("/scratch/home"),
         QStringLiteral("/scratch/home/.cache/Brimlet/instance")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ScopedVariable cache("XDG_CACHE_HOME", row.cache);
        ScopedVariable home("HOME", row.home);
        EXPECT_EQ(InstanceChannel::defaultFolder(), row.folder);
    }
    // Without a home in the environment, the account's.
    ScopedVariable cache("XDG_CACHE_HOME", std::nullopt);
    ScopedVariable home("HOME", std::nullopt);
    const QString folder = InstanceChannel::defaultFolder();
    EXPECT_TRUE(folder.startsWith(u'/')) << folder.toStdString();
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/.cache/Brimlet/instance"))) << folder.toStdString();
}

// Only a runtime folder that is this user's own and closed to others holds the channel; otherwise
// it lives in the user's cache folder, never in the shared temporary one.
TEST(InstanceChannel, theFolderIsTheRuntimeFolderOnlyWhenItIsPrivate)
{
    QTemporaryDir scratch;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const auto folder = [&](const char *name, mode_t mode) {
        const QString path = scratch.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkdir(path));
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return QFile::encodeName(path);
    };
    struct Row {
        const char *tag;
        std::optional<QByteArray> runtime;
        bool isRuntime;
    };
    const Row rows[] = {
        {"unset", std::nullopt, false},
        {"empty", QByteArray(), false},
        {"relative", QByteArrayLiteral("runtime"), false},
        {"missing", QFile::encodeName(scratch.filePath(QStringLiteral("missing"))), false},
        {"open to others", folder("open", 0755), false},
        {"private", folder("private", 0700), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ScopedVariable runtime("XDG_RUNTIME_DIR", row.runtime);
        const QString chosen = InstanceChannel::defaultFolder();
        if (row.isRuntime) {
            EXPECT_EQ(chosen, QFile::decodeName(*row.runtime));
            continue;
        }
        EXPECT_EQ(chosen, cache + QStringLiteral("/Brimlet/instance"));
    }
}

// Without a runtime folder, a "brimlet-UID" folder another user made in the temporary folder (the
// old place) changes nothing: a later start still hands over to the first.
TEST(InstanceChannel, withoutARuntimeFolderAFolderSquattedInTheTemporaryFolderIsIgnored)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a folder another user's needs root";
    QTemporaryDir scratch;
    const QString temporary = scratch.filePath(QStringLiteral("tmp"));
    const QString squatted = temporary + QStringLiteral("/brimlet-%1").arg(::geteuid());
    ASSERT_TRUE(QDir().mkpath(squatted));
    ASSERT_EQ(::chmod(QFile::encodeName(temporary).constData(), 01777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(squatted).constData(), 65534, 65534), 0);
    ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedVariable tmpdir("TMPDIR", QFile::encodeName(temporary));
    ScopedVariable cache("XDG_CACHE_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("cache"))));

    InstanceChannel first;
    ASSERT_EQ(first.start(), Start::first) << first.problem().toStdString();
    int reopens = 0;
    QObject::connect(&first, &InstanceChannel::reopenRequested, [&reopens] { ++reopens; });
    EXPECT_EQ(secondStart(InstanceChannel::defaultFolder(), std::chrono::seconds(10), true), Start::handedOver);
    EXPECT_EQ(reopens, 1);
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(InstanceChannel::defaultFolder()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// Without a runtime folder the channel lives in the shared temporary folder, where another user
// may have made the folder first: its lock and socket are never trusted.
TEST(InstanceChannel, aFolderOfAnotherUserIsNeverUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a folder another user's needs root";
    QTemporaryDir scratch;
    const QString squatted = scratch.filePath(QStringLiteral("brimlet-0"));
    ASSERT_TRUE(QDir().mkdir(squatted));
    ASSERT_EQ(::chmod(QFile::encodeName(squatted).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(squatted).constData(), 65534, 65534), 0);
    InstanceChannel channel(squatted);
    EXPECT_EQ(channel.start(std::chrono::milliseconds(100)), Start::alone);
    EXPECT_TRUE(channel.problem().contains(squatted)) << channel.problem().toStdString();

    // Open to everyone is as bad.
    const QString open = scratch.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    EXPECT_EQ(InstanceChannel(open).start(std::chrono::milliseconds(100)), Start::alone);
}

// Even where the socket's mode would let another user in, the running Brimlet answers only its own
// user (the peer's credentials).
TEST(InstanceChannel, aPeerOfAnotherUserIsNotServed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "connecting as another user needs root";
    QTemporaryDir folder;
    InstanceChannel first(folder.path());
    ASSERT_EQ(first.start(), Start::first);
    int reopens = 0;
    QObject::connect(&first, &InstanceChannel::reopenRequested, [&reopens] { ++reopens; });
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(first.socketPath()).constData(), 0777), 0);

    const QByteArray path = QFile::encodeName(first.socketPath());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (::connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            ::_exit(4);
        [[maybe_unused]] const auto sent = ::write(peer, "reopen\n", 7);
        char answer[8] = {};
        // The server closes the connection unanswered: read() ends with 0.
        const auto got = ::read(peer, answer, sizeof answer);
        ::_exit(got > 0 && std::strncmp(answer, "ok", 2) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "3: no other user to be, 4: could not connect, 0: answered";
    QCoreApplication::processEvents();
    EXPECT_EQ(reopens, 0);
}

TEST(TerminalNoise, onlyQtLinesNobodyCanActOnAreDropped)
{
    struct Row {
        const char *tag;
        QtMsgType type;
        const char *category;
        const char *message;
        bool dropped;
    };
    const Row rows[] = {
        {"openbox's client message", QtWarningMsg, "qt.qpa.xcb", "Unhandled client message:  \"_KDE_WM_CHANGE_STATE\"", true},
        {"other xcb warnings stay", QtWarningMsg, "qt.qpa.xcb", "QXcbConnection: XCB error: 3 (BadWindow)", false},
        {"no sound server", QtWarningMsg, "default", "PulseAudioService: pa_context_connect() failed", true},
        {"other warnings stay", QtWarningMsg, "default", "PulseAudioService: something else", false},
        {"QML warnings stay", QtWarningMsg, "qml", "Binding loop detected", false},
        {"criticals stay", QtCriticalMsg, "qt.qpa.xcb", "Unhandled client message", false},
        {"no category", QtWarningMsg, nullptr, "Unhandled client message", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(TerminalNoise::isNoise(row.type, row.category, QString::fromLatin1(row.message)), row.dropped);
    }
}
