#include "FakeSettingsEnvironment.h"
#include "SettingsTab.h"
#include "SettingsTabSwipeRecognizer.h"
#include "SettingsWindowModel.h"
#include "SessionLockButtonModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

struct ShellFixture : ::testing::Test {
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeSettingsEnvironment environment{settings};
    SettingsWindowModel model;

    void SetUp() override
    {
        settings.setHasCompletedOnboarding(true);
        model.setEnvironment(&environment);
        model.setSettings(&settings);
    }
};

} // namespace

TEST(SettingsTab, valuesNameExactlyTheEightCases)
{
    struct Row {
        const char *raw;
        std::optional<SettingsTab> tab;
    } rows[] = {
        {"general", SettingsTab::general},   {"utilities", SettingsTab::utilities},
        {"yourFace", SettingsTab::yourFace}, {"password", SettingsTab::password},
        {"camera", SettingsTab::camera},     {"recognition", SettingsTab::recognition},
        {"about", SettingsTab::about},       {"debugFaceLab", SettingsTab::debugFaceLab},
        {"Face", std::nullopt},              {"YourFace", std::nullopt},
        {"General", std::nullopt},           {"", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(SettingsTabs::fromValue(QString::fromLatin1(row.raw)), row.tab);
        if (row.tab) {
            EXPECT_EQ(SettingsTabs::valueOf(*row.tab), QString::fromLatin1(row.raw));
        }
    }
}

TEST(SettingsTab, theFaceLabIsOfferedOnlyOnceRevealedAndLast)
{
    const QList<SettingsTab> hidden = SettingsTabs::visibleTabs(false);
    EXPECT_EQ(hidden.size(), 7);
    EXPECT_FALSE(hidden.contains(SettingsTab::debugFaceLab));
    const QList<SettingsTab> revealed = SettingsTabs::visibleTabs(true);
    EXPECT_EQ(revealed.size(), 8);
    EXPECT_EQ(revealed.last(), SettingsTab::debugFaceLab);
    EXPECT_EQ(revealed.mid(0, 7), hidden);
    EXPECT_EQ(SettingsTabs::title(SettingsTab::yourFace), u"Face");
    EXPECT_EQ(SettingsTabs::icon(SettingsTab::yourFace), SettingsTabIcon::asset(u"YourFaceIcon"_s));
    EXPECT_EQ(SettingsTabs::icon(SettingsTab::debugFaceLab), SettingsTabIcon::system(u"flask"_s));
}

TEST(SettingsTabSwipeRecognizer, switchesOnceTheRuleHoldsAndOncePerGesture)
{
    using Phase = SettingsTabSwipeRecognizer::Phase;
    struct Event {
        Phase phase;
        qreal dx, dy;
    };
    struct Row {
        const char *tag;
        std::vector<Event> events;
        std::vector<SettingsTabSwipeDirection> swipes;
    } rows[] = {
        {"35.9 points never switch", {{Phase::began, -20, 0}, {Phase::changed, -15.9, 0}}, {}},
        {"36 points with a vertical sum of 24 do not switch", {{Phase::began, -36, 24}}, {}},
        {"36 points with a vertical sum of 23.9 switch", {{Phase::began, -36, 23.9}}, {SettingsTabSwipeDirection::left}},
        {"a positive sum goes right", {{Phase::began, 10, 0}, {Phase::changed, 30, -5}}, {SettingsTabSwipeDirection::right}},
        {"one gesture switches once however far it goes",
         {{Phase::began, -40, 0}, {Phase::changed, -80, 0}, {Phase::momentum, -200, 0}, {Phase::ended, 0, 0}},
         {SettingsTabSwipeDirection::left}},
        {"momentum keeps adding until the next start",
         {{Phase::began, -20, 0}, {Phase::ended, 0, 0}, {Phase::momentum, -16, 0}}, {SettingsTabSwipeDirection::left}},
        {"a new gesture may switch again",
         {{Phase::began, -40, 0}, {Phase::began, 40, 0}}, {SettingsTabSwipeDirection::left, SettingsTabSwipeDirection::right}},
        {"a new start clears the sums", {{Phase::began, -30, 0}, {Phase::began, -30, 0}}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ManualClock clock;
        SettingsTabSwipeRecognizer recognizer(clock);
        std::vector<SettingsTabSwipeDirection> swipes;
        recognizer.onSwipe = [&](SettingsTabSwipeDirection direction) { swipes.push_back(direction); };
        for (const Event &event : row.events)
            recognizer.handleTrackpadScroll(event.phase, {event.dx, event.dy});
        EXPECT_EQ(swipes, row.swipes);
    }
}

TEST(SettingsTabSwipeRecognizer, withoutPhasesAPauseStartsANewGesture)
{
    using Phase = SettingsTabSwipeRecognizer::Phase;
    ManualClock clock;
    SettingsTabSwipeRecognizer recognizer(clock);
    int swipes = 0;
    recognizer.onSwipe = [&](SettingsTabSwipeDirection) { ++swipes; };
    for (int i = 0; i < 10; ++i) {
        recognizer.handleTrackpadScroll(Phase::none, {-10, 0});
        clock.advance(15ms);
    }
    EXPECT_EQ(swipes, 1);
    // Sums of separate flicks never join up across a pause.
    clock.advance(SettingsTabSwipeRecognizer::phaselessGestureGap);
    recognizer.handleTrackpadScroll(Phase::none, {-30, 0});
    clock.advance(SettingsTabSwipeRecognizer::phaselessGestureGap);
    recognizer.handleTrackpadScroll(Phase::none, {-30, 0});
    EXPECT_EQ(swipes, 1);
    recognizer.handleTrackpadScroll(Phase::none, {-6, 0});
    EXPECT_EQ(swipes, 2);
}

TEST_F(ShellFixture, swipesMoveOneTabWithoutWrappingAround)
{
    struct Row {
        const char *tag;
        bool revealed;
        SettingsTab from;
        const char *direction;
        SettingsTab to;
    } rows[] = {
        {"left from General", false, SettingsTab::general, "left", SettingsTab::utilities},
        {"right from General stays", false, SettingsTab::general, "right", SettingsTab::general},
        {"left from About stays while the lab is hidden", false, SettingsTab::about, "left", SettingsTab::about},
        {"left from About reaches the lab once revealed", true, SettingsTab::about, "left", SettingsTab::debugFaceLab},
        {"left from the lab stays", true, SettingsTab::debugFaceLab, "left", SettingsTab::debugFaceLab},
        {"right from the lab", true, SettingsTab::debugFaceLab, "right", SettingsTab::about},
        {"right from Recognition", false, SettingsTab::recognition, "right", SettingsTab::camera},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        DefaultsStore store;
        BrimletSettings rowSettings(store);
        rowSettings.setHasCompletedOnboarding(true);
        FakeSettingsEnvironment rowEnvironment(rowSettings);
        rowEnvironment.setIsDebugSectionRevealed(row.revealed);
        SettingsWindowModel rowModel;
        rowModel.setEnvironment(&rowEnvironment);
        rowModel.setSettings(&rowSettings);
        rowModel.select(SettingsTabs::valueOf(row.from));
        ASSERT_EQ(rowModel.selection(), row.from);
        rowModel.selectAdjacentTab(QString::fromLatin1(row.direction));
        EXPECT_EQ(rowModel.selection(), row.to);
    }
}

TEST_F(ShellFixture, visibleTabsFollowTheRevealAndCarryTheirValues)
{
    QSignalSpy changes(&model, &SettingsWindowModel::visibleTabsChanged);
    EXPECT_EQ(model.visibleTabItems()->count(), 7);
    EXPECT_FALSE(model.visibleTabs().contains(SettingsTab::debugFaceLab));
    // The lab cannot be selected while it is hidden.
    model.select(u"debugFaceLab"_s);
    EXPECT_EQ(model.selection(), SettingsTab::general);

    // The lab's tab is added: the others' buttons stay.
    QSignalSpy inserted(model.visibleTabItems(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model.visibleTabItems(), &QAbstractItemModel::modelReset);
    environment.setIsDebugSectionRevealed(true);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    const QList<QVariantMap> items = model.visibleTabItems()->rows();
    ASSERT_EQ(items.size(), 8);
    const QVariantMap last = items.last();
    EXPECT_EQ(last.value(u"tab"_s).toString(), u"debugFaceLab");
    EXPECT_EQ(last.value(u"title"_s).toString(), u"Face Lab");
    const QVariantMap face = items.at(2);
    EXPECT_EQ(face.value(u"tab"_s).toString(), u"yourFace");
    EXPECT_EQ(face.value(u"iconKind"_s).toString(), u"asset");
    EXPECT_EQ(face.value(u"iconSource"_s).toString(), u"qrc:/brimlet/settings/YourFaceIcon.svg");
    // Revealing again notifies nobody.
    environment.setIsDebugSectionRevealed(true);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ShellFixture, theOnboardingGateDismissesTheWindowAndResetsTheSelection)
{
    QSignalSpy dismissals(&model, &SettingsWindowModel::dismissRequested);
    model.windowDidAppear();
    EXPECT_TRUE(model.isContentShown());
    EXPECT_EQ(dismissals.count(), 0);

    model.select(u"about"_s);
    // Onboarding becomes unfinished while the window is open: it closes, and reopens on General.
    settings.setHasCompletedOnboarding(false);
    EXPECT_FALSE(model.isContentShown());
    EXPECT_EQ(dismissals.count(), 1);
    EXPECT_EQ(model.selection(), SettingsTab::general);

    // Every opening while unfinished closes it again at once.
    model.windowDidDisappear();
    model.windowDidAppear();
    EXPECT_EQ(dismissals.count(), 2);
    model.windowDidDisappear();
    model.windowDidAppear();
    EXPECT_EQ(dismissals.count(), 3);
}

TEST_F(ShellFixture, closingTheWindowOnAnyTabReopensOnGeneral)
{
    model.windowDidAppear();
    model.select(u"camera"_s);
    EXPECT_EQ(model.pageSource(), u"CameraSettingsPage.qml");
    model.windowDidDisappear();
    EXPECT_EQ(model.selection(), SettingsTab::general);
    EXPECT_EQ(model.pageSource(), u"GeneralSettingsPage.qml");
}

TEST(SessionLockButtonModel, lockingDropsTheKeyAtOnceAndUnlockingShowsTheAttempt)
{
    DefaultsStore defaults;
    BrimletSettings settings(defaults);
    FakeSettingsEnvironment environment(settings);
    environment.vault.setUnlocked(true);
    SessionLockButtonModel button;
    button.setEnvironment(&environment);
    EXPECT_EQ(button.title(), u"Session unlocked");
    EXPECT_EQ(button.symbolName(), u"lock.open.fill");

    // Lock: the key goes at once, nobody is asked.
    button.toggleSession();
    EXPECT_EQ(environment.droppedKeys, 1);
    EXPECT_EQ(environment.vault.unlockRequests, 0);
    EXPECT_FALSE(environment.poc.isSessionUnlocked());
    EXPECT_EQ(button.title(), u"Session locked");
    EXPECT_EQ(button.symbolName(), u"lock.fill");

    // Unlock, refused: "Authenticating…" while the prompt is open, then back to locked.
    environment.vault.holdsAnswers = true;
    button.toggleSession();
    EXPECT_TRUE(button.isUnlocking());
    EXPECT_EQ(button.title(), u"Authenticating…");
    EXPECT_EQ(button.symbolName(), u"lock.fill");
    button.toggleSession();  // disabled meanwhile: no second prompt
    EXPECT_EQ(environment.vault.unlockRequests, 1);
    environment.vault.answer(u"Authentication was cancelled or failed."_s);
    EXPECT_FALSE(button.isUnlocking());
    EXPECT_EQ(button.title(), u"Session locked");
    EXPECT_EQ(environment.poc.sessionError(), u"Authentication was cancelled or failed.");

    // Unlock, accepted.
    button.toggleSession();
    environment.vault.answer(std::nullopt);
    EXPECT_FALSE(button.isUnlocking());
    EXPECT_EQ(button.title(), u"Session unlocked");
    EXPECT_EQ(environment.droppedKeys, 1);
}

TEST(SessionLockButtonModel, followsTheControllerAndRefreshesWhenTheNotchCloses)
{
    DefaultsStore defaults;
    BrimletSettings settings(defaults);
    FakeSettingsEnvironment environment(settings);
    SessionLockButtonModel button;
    button.setEnvironment(&environment);
    EXPECT_EQ(button.title(), u"Session locked");

    // Unlocked elsewhere (an onboarding flow in the notch): seen once the notch closes.
    environment.vault.setUnlocked(true);
    EXPECT_EQ(button.title(), u"Session locked");
    Q_EMIT environment.overlayDidClose();
    EXPECT_EQ(button.title(), u"Session unlocked");

    // Locked by another part (the auto-locker): the label follows at once.
    environment.poc.setIsSessionUnlocked(false);
    EXPECT_EQ(button.title(), u"Session locked");
}

TEST(SessionLockButtonModel, anAttemptOutlivesTheWindow)
{
    DefaultsStore defaults;
    BrimletSettings settings(defaults);
    FakeSettingsEnvironment environment(settings);
    environment.vault.holdsAnswers = true;
    auto button = std::make_unique<SessionLockButtonModel>();
    button->setEnvironment(&environment);
    button->toggleSession();
    button.reset();
    environment.vault.answer(std::nullopt);
    EXPECT_TRUE(environment.poc.isSessionUnlocked());
}
