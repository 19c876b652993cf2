#include "StatusMenuFallback.h"
#include "AboutSettingsModel.h"
#include "FakeSettingsEnvironment.h"
#include "GeneralSettingsModel.h"

#include <QDir>
#include <cstring>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

struct GeneralFixture : ::testing::Test {
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeSettingsEnvironment environment{settings};
    std::unique_ptr<GeneralSettingsModel> model;

    GeneralSettingsModel &make()
    {
        model = std::make_unique<GeneralSettingsModel>();
        model->setSettings(&settings);
        model->setEnvironment(&environment);
        return *model;
    }

    static ScreenInfo screen(const QString &id, const QString &name)
    {
        ScreenInfo info;
        info.displayID = id;
        info.name = name;
        return info;
    }
};

} // namespace

TEST_F(GeneralFixture, displayLabelNamesTheChoiceOrSaysItIsDisconnected)
{
    struct Row {
        const char *tag;
        QString storedID, storedName;
        QString label;
    } rows[] = {
        {"no choice", QString(), QString(), u"Main display"_s},
        {"connected choice", u"41"_s, u"Old name"_s, u"Studio <b>Display</b>"_s},
        {"unplugged with a name", u"99"_s, u"DELL U2720Q"_s, u"DELL U2720Q (disconnected)"_s},
        {"unplugged without a name", u"99"_s, QString(), u"Selected display (disconnected)"_s},
    };
    environment.screens.setScreens({screen(u"7"_s, u"Built-in Display"_s), screen(u"41"_s, u"Studio <b>Display</b>"_s)});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        settings.setPreferredDisplayID(row.storedID);
        settings.setPreferredDisplayName(row.storedName);
        EXPECT_EQ(make().displayLabel(), row.label);
    }
}

TEST_F(GeneralFixture, displayMenuFollowsTheScreensAndStoresIdAndName)
{
    GeneralSettingsModel &page = make();
    EXPECT_EQ(page.displayChoices()->count(), 0);
    int changes = 0;
    QObject::connect(&page, &GeneralSettingsModel::displayLabelChanged, [&] { ++changes; });
    environment.screens.setScreens({screen(u"7"_s, u"Built-in Display"_s), screen(QString(), u"No id"_s),
                                    screen(u"41"_s, u"LG"_s)});
    EXPECT_EQ(changes, 1);
    const QList<QVariantMap> choices = page.displayChoices()->rows();
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices.at(1).value(u"choiceId"_s).toString(), u"41");

    // Choosing one leaves the menu's items as they are.
    QSignalSpy rowChanges(page.displayChoices(), &QAbstractItemModel::dataChanged);
    QSignalSpy removals(page.displayChoices(), &QAbstractItemModel::rowsRemoved);
    page.chooseDisplay(u"41"_s, u"LG"_s);
    EXPECT_EQ(rowChanges.count() + removals.count(), 0);
    EXPECT_EQ(settings.preferredDisplayID(), u"41");
    EXPECT_EQ(settings.preferredDisplayName(), u"LG");
    EXPECT_EQ(page.displayLabel(), u"LG");
    // Unplugged: the stored choice stays and is named as disconnected.
    environment.screens.setScreens({screen(u"7"_s, u"Built-in Display"_s)});
    EXPECT_EQ(page.displayLabel(), u"LG (disconnected)");
    EXPECT_EQ(settings.preferredDisplayID(), u"41");
    page.chooseMainDisplay();
    EXPECT_TRUE(settings.preferredDisplayID().isNull());
    EXPECT_TRUE(settings.preferredDisplayName().isNull());
    EXPECT_EQ(page.displayLabel(), u"Main display");
}

TEST_F(GeneralFixture, detectionSliderIndexAndSeconds)
{
    struct Row {
        double index;
        int seconds;
        const char *label;
    } rows[] = {{0, 3, "3s"}, {7, 10, "10s"}, {2, 5, "5s"}, {2.4, 5, "5s"}, {2.5, 6, "6s"}, {9, 10, "10s"}, {-3, 3, "3s"}};
    GeneralSettingsModel &page = make();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        page.setDetectionIndex(row.index);
        EXPECT_EQ(settings.faceDetectionSeconds(), row.seconds);
        EXPECT_EQ(page.detectionIndex(), row.seconds - 3);
        EXPECT_EQ(page.detectionLabel(), QString::fromLatin1(row.label));
    }
}

TEST_F(GeneralFixture, addingOnSpaceAsksForKeyboardAccessOnlyWhenNewAndMissing)
{
    using Access = InputAccess;
    struct Row {
        const char *tag;
        Access access;
        UnlockTriggerSet before, after;
        int requests;
    } rows[] = {
        {"added while denied", Access::denied, {UnlockTrigger::onWake}, {UnlockTrigger::onWake, UnlockTrigger::onSpace}, 1},
        {"added while undetermined", Access::notDetermined, {UnlockTrigger::onLock},
         {UnlockTrigger::onLock, UnlockTrigger::onSpace}, 1},
        {"added while granted", Access::granted, {UnlockTrigger::onWake}, {UnlockTrigger::onWake, UnlockTrigger::onSpace}, 0},
        {"already there", Access::denied, {UnlockTrigger::onSpace}, {UnlockTrigger::onSpace, UnlockTrigger::onWake}, 0},
        {"removed", Access::denied, {UnlockTrigger::onSpace, UnlockTrigger::onWake}, {UnlockTrigger::onWake}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        DefaultsStore store;
        BrimletSettings rowSettings(store);
        rowSettings.setUnlockTriggers(row.before);
        FakeSettingsEnvironment rowEnvironment(rowSettings);
        rowEnvironment.keyboard.setAccess(row.access);
        GeneralSettingsModel page;
        page.setSettings(&rowSettings);
        page.setEnvironment(&rowEnvironment);
        rowSettings.setUnlockTriggers(row.after);
        EXPECT_EQ(rowEnvironment.keyboard.requestCount(), row.requests);
        if (row.requests == 0)
            continue;
        // The answer is read again one second later.
        rowEnvironment.keyboard.setAccess(Access::granted);
        rowEnvironment.clock.advance(999ms);
        EXPECT_EQ(page.inputDeviceAccess(), row.access);
        EXPECT_TRUE(page.showsInputDeviceAccessNotice());
        rowEnvironment.clock.advance(1ms);
        EXPECT_EQ(page.inputDeviceAccess(), Access::granted);
        EXPECT_FALSE(page.showsInputDeviceAccessNotice());
    }
}

TEST_F(GeneralFixture, theNoticeShowsOnlyWithTheSpaceTriggerAndMissingAccess)
{
    struct Row {
        const char *tag;
        InputAccess access;
        bool space;
        bool notice;
    } rows[] = {
        {"denied with space", InputAccess::denied, true, true},
        {"undetermined with space", InputAccess::notDetermined, true, true},
        {"granted with space", InputAccess::granted, true, false},
        {"denied without space", InputAccess::denied, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        environment.keyboard.setAccess(row.access);
        settings.setUnlockTriggers(row.space ? UnlockTriggerSet{UnlockTrigger::onSpace} : UnlockTriggerSet{UnlockTrigger::onLock});
        GeneralSettingsModel &page = make();
        EXPECT_EQ(page.showsInputDeviceAccessNotice(), row.notice);
    }
}

TEST_F(GeneralFixture, aFailedLaunchAtLoginChangePutsTheSwitchBackAndShowsWhy)
{
    GeneralSettingsModel &page = make();
    environment.launchAtLoginFailure = u"Could not write ~/.config/autostart/app.fenwold.brimlet.desktop: Permission denied"_s;
    std::vector<bool> shown;
    QObject::connect(&page, &GeneralSettingsModel::launchAtLoginChanged, [&] { shown.push_back(page.launchAtLoginEnabled()); });
    page.setLaunchAtLoginEnabled(true);
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    EXPECT_FALSE(page.launchAtLoginEnabled());
    EXPECT_EQ(page.launchAtLoginError(), *environment.launchAtLoginFailure);

    environment.launchAtLoginFailure.reset();
    page.setLaunchAtLoginEnabled(true);
    EXPECT_TRUE(page.launchAtLoginEnabled());
    EXPECT_TRUE(environment.launchAtLogin);
    EXPECT_TRUE(page.launchAtLoginError().isEmpty());
}

TEST_F(GeneralFixture, theLockedStateUnlocksAndKeepsTheAttemptsError)
{
    GeneralSettingsModel &page = make();
    EXPECT_FALSE(page.isSessionUnlocked());
    environment.vault.holdsAnswers = true;
    page.unlock();
    EXPECT_TRUE(page.isUnlocking());
    EXPECT_EQ(page.unlockButtonTitle(), u"Authenticating…");
    environment.vault.answer(u"Authentication was cancelled or failed."_s);
    EXPECT_FALSE(page.isUnlocking());
    EXPECT_EQ(page.unlockButtonTitle(), u"Unlock session");
    EXPECT_EQ(page.sessionError(), u"Authentication was cancelled or failed.");

    // The next attempt clears the old error first.
    page.unlock();
    EXPECT_TRUE(page.sessionError().isEmpty());
    environment.vault.answer(std::nullopt);
    EXPECT_TRUE(page.isSessionUnlocked());
    EXPECT_TRUE(page.sessionError().isEmpty());
}

TEST_F(GeneralFixture, statusRowFollowsTheCoordinatorsOutcomeAndCamera)
{
    FaceUnlockCoordinator &coordinator = environment.makeCoordinator();
    GeneralSettingsModel &page = make();
    ASSERT_TRUE(coordinator.lastOutcome().isNull());
    EXPECT_EQ(page.statusSubtitle(), u"Current scan status");
    EXPECT_EQ(page.statusSymbol(), u"faceid");
    EXPECT_FALSE(page.hasCameraError());
}

TEST(AboutSettingsModel, fiveTapsWithinASecondEachRevealTheFaceLab)
{
    struct Row {
        const char *tag;
        std::vector<int> gapsMs;  // before each tap after the first
        int revealedAfterTap;     // 0: never
    } rows[] = {
        {"five quick taps", {100, 100, 100, 100}, 5},
        {"gaps of exactly one second keep counting", {1000, 1000, 1000, 1000}, 5},
        {"a gap over a second restarts the count", {100, 100, 100, 1001, 100, 100, 100, 100}, 9},
        {"four taps are not enough", {100, 100, 100}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        DefaultsStore defaults;
        BrimletSettings settings(defaults);
        FakeSettingsEnvironment environment(settings);
        AboutSettingsModel page;
        page.setEnvironment(&environment);
        int revealedAt = 0;
        page.handleIconTap();
        for (std::size_t i = 0; i < row.gapsMs.size(); ++i) {
            environment.clock.advance(std::chrono::milliseconds(row.gapsMs[i]));
            page.handleIconTap();
            if (!revealedAt && environment.isDebugSectionRevealed())
                revealedAt = int(i) + 2;
        }
        EXPECT_EQ(revealedAt, row.revealedAfterTap);
    }
}

TEST(AboutSettingsModel, furtherTapsLeaveTheLabRevealed)
{
    DefaultsStore defaults;
    BrimletSettings settings(defaults);
    FakeSettingsEnvironment environment(settings);
    AboutSettingsModel page;
    page.setEnvironment(&environment);
    for (int i = 0; i < 5; ++i)
        page.handleIconTap();
    EXPECT_TRUE(environment.isDebugSectionRevealed());
    EXPECT_EQ(page.iconTapCount(), 0);
    for (int i = 0; i < 7; ++i)
        page.handleIconTap();
    EXPECT_TRUE(environment.isDebugSectionRevealed());
}

// A copy run from its build folder, or installed with cmake --install, is not updated by the
// package manager: the page says what is true for this copy.
TEST(AboutSettingsModel, updatesNoteFollowsHowThisCopyWasInstalled)
{
    EXPECT_TRUE(AboutSettingsModel::updatesNote(true, false).contains(u"build folder"_s));
    EXPECT_TRUE(AboutSettingsModel::updatesNote(false, true).contains(u"cmake --install"_s));
    EXPECT_EQ(AboutSettingsModel::updatesNote(false, false),
              u"Brimlet is updated with your other packages by the system's package manager."_s);
    for (const bool list : {false, true})
        EXPECT_FALSE(AboutSettingsModel::updatesNote(true, list).contains(u"package manager"_s));
}

TEST(AboutSettingsModel, versionLineFallsBackToOnePointZeroAndOne)
{
    struct Row {
        std::optional<QString> shortVersion, build;
        const char *line;
    } rows[] = {
        {u"2.3"_s, u"41"_s, "Version 2.3 (41)"},
        {std::nullopt, std::nullopt, "Version 1.0 (1)"},
        {u""_s, u""_s, "Version 1.0 (1)"},
        {u"0.1.0"_s, std::nullopt, "Version 0.1.0 (1)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(AboutSettingsModel::versionString(row.shortVersion, row.build), QString::fromUtf8(row.line));
    }
}

TEST(AboutSettingsModel, opensTheSiteAndTheNoticesOnlyWhenTheyExist)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    AboutSettingsModel page;
    std::vector<QUrl> opened;
    page.openUrl = [&](const QUrl &url) { opened.push_back(url); };
    page.programDirectory = [&] { return folder.path(); };

    page.openWebsite();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back().scheme(), u"https");

    // No notices file: nothing opens.
    page.openNotices();
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_TRUE(QDir(folder.path()).mkpath(u"share/brimlet"_s));
    ASSERT_TRUE(QDir(folder.path()).mkpath(u"bin"_s));
    QFile notices(folder.filePath(u"share/brimlet/THIRD_PARTY_NOTICES.txt"_s));
    ASSERT_TRUE(notices.open(QIODevice::WriteOnly));
    notices.close();
    page.programDirectory = [&] { return folder.filePath(u"bin"_s); };
    page.openNotices();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened.back().isLocalFile());
    EXPECT_TRUE(opened.back().toLocalFile().endsWith(u"share/brimlet/THIRD_PARTY_NOTICES.txt"));
}

TEST(StatusMenuFallback, saysHowToGetATrayOnThisDesktopOnlyWhileNoneRuns)
{
    struct Row {
        const char *tag;
        const char *desktop;
        bool trayHostRuns;
        const char *contains;  // empty: no hint
    };
    const Row rows[] = {
        {"GNOME", "GNOME", false, "gnome-shell-extension-appindicator"},
        {"a GNOME flavour", "ubuntu:GNOME", false, "gnome-extensions enable ubuntu-appindicators@ubuntu.com"},
        {"another desktop", "XFCE", false, "No system tray is running"},
        {"no desktop named", "", false, "No system tray is running"},
        {"GNOME with the extension", "GNOME", true, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const QString hint = StatusMenuFallback::trayHintFor(QString::fromLatin1(row.desktop), row.trayHostRuns);
        if (std::strlen(row.contains) == 0)
            EXPECT_TRUE(hint.isEmpty());
        else
            EXPECT_TRUE(hint.contains(QString::fromLatin1(row.contains))) << qPrintable(hint);
    }
}

TEST(StatusMenuFallback, isShownWhileNoTrayShowsTheMenu)
{
    StatusMenuFallback fallback(QStringLiteral("GNOME"));
    int changes = 0;
    QObject::connect(&fallback, &StatusMenuFallback::isShownChanged, [&changes] { ++changes; });
    EXPECT_FALSE(fallback.isShown());
    fallback.setTrayState(false, true);
    EXPECT_TRUE(fallback.isShown());
    fallback.setTrayState(true, false);
    EXPECT_TRUE(fallback.isShown()) << "the item switched off leaves the menu to the window too";
    EXPECT_TRUE(fallback.trayHint().isEmpty());
    fallback.setTrayState(true, true);
    EXPECT_FALSE(fallback.isShown());
    fallback.setTrayState(true, true);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(StatusMenuFallback::islandShortcut(), QStringLiteral("Ctrl+Alt+U"));
    EXPECT_EQ(StatusMenuFallback::quitShortcut(), QStringLiteral("Ctrl+Q"));
}
