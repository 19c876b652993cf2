#include "FakeOnboardingFlow.h"
#include "FakeUtilityIslandState.h"
#include "NotchOverlayController.h"
#include "NotchWindowRig.h"
#include "TestScreens.h"

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;
using Phase = NotchOverlayController::Phase;
using Content = NotchOverlayController::Content;

namespace {

class NotchOverlayControllerTest : public testing::Test, public NotchWindowRig {
protected:
    NotchOverlayControllerTest()
    {
        screens.setScreens({notchedScreen()});
        overlay.setUtilityIsland(&island);
        overlay.isGlowActive = [this] { return glowActive; };
        overlay.startNotchWeatherIfEnabled = [this] { ++weatherStarts; };
    }

    FakeNotchPanel *panel() { return backend.panel(); }
    bool windowShown() { return panel() && panel()->isVisible(); }
    // The island shown from the closed panel, primed already.
    void openIsland(bool takeFocus = false)
    {
        overlay.presentUtilities(takeFocus);
        clock.runPending();
        ASSERT_EQ(overlay.phase(), Phase::utilities);
    }
    void pointerOverNotch()
    {
        window.setInteractiveContentRect(QRectF(211, 0, 192, 32));
        if (panel())
            panel()->pointerAt({449 + 250, 10});
    }
    void pointerAway()
    {
        if (panel())
            panel()->pointerAt({10, 800});
    }

    FakeUtilityIslandState island;
    NotchOverlayController overlay{window, scheduler, settings, screens, lockState};
    bool glowActive = false;
    int weatherStarts = 0;
};

} // namespace

TEST_F(NotchOverlayControllerTest, startsClosedWithTheMainScreensGeometryAndNoWindow)
{
    EXPECT_EQ(overlay.phase(), Phase::closed);
    EXPECT_EQ(overlay.content(), Content::scan(ScanMedia::idle));
    EXPECT_EQ(overlay.geometry(), (NotchGeometry{QSizeF(192, 32), true}));
    EXPECT_EQ(overlay.activeUnlockStyle(), UnlockAnimationStyle::original);
    EXPECT_EQ(overlay.utilityPanelWidth(), 520);
    EXPECT_EQ(overlay.utilityPanelHeight(), 350);
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(NotchOverlayControllerTest, resultHoldsByStyleAndOutcome)
{
    struct Row {
        const char *tag;
        UnlockAnimationStyle style;
        bool success;
        ScanMedia media;
        Duration hold;
    } rows[] = {
        {"none, success", UnlockAnimationStyle::none, true, ScanMedia::idle, 400ms},
        {"none, failure", UnlockAnimationStyle::none, false, ScanMedia::idle, 400ms},
        {"original, success", UnlockAnimationStyle::original, true, ScanMedia::success, 1700ms},
        {"minimal, failure", UnlockAnimationStyle::minimal, false, ScanMedia::failure, 5000ms},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        overlay.present(row.style);
        clock.runPending();
        ASSERT_EQ(overlay.phase(), Phase::scanning);
        overlay.finish(row.success);
        EXPECT_EQ(overlay.phase(), row.success ? Phase::success : Phase::failure);
        EXPECT_EQ(overlay.content(), Content::scan(row.media));
        clock.advance(row.hold - 1ms);
        EXPECT_NE(overlay.phase(), Phase::collapsing);
        clock.advance(1ms);
        EXPECT_EQ(overlay.phase(), Phase::collapsing);
        clock.advance(700ms);
        EXPECT_EQ(overlay.phase(), Phase::closed);
        EXPECT_EQ(overlay.content(), Content::scan(ScanMedia::idle));
    }
}

TEST_F(NotchOverlayControllerTest, failureResultTakesThePointerSuccessDoesNot)
{
    overlay.arm({});
    overlay.beginScanning();
    overlay.disarm();  // a scan shown outside the armed state
    overlay.beginScanning();
    EXPECT_FALSE(window.wantsInteractive());
    overlay.finish(false);
    EXPECT_TRUE(window.wantsInteractive());
    overlay.beginScanning();
    overlay.finish(true);
    EXPECT_FALSE(window.wantsInteractive());
}

TEST_F(NotchOverlayControllerTest, disarmDuringAResult)
{
    lockState.setLockedSilently(true);
    overlay.arm({});
    overlay.beginScanning();
    overlay.finish(true);
    overlay.disarm();
    EXPECT_FALSE(overlay.isArmed());
    EXPECT_EQ(overlay.phase(), Phase::success);  // plays to its end
    clock.advance(1700ms);
    EXPECT_EQ(overlay.phase(), Phase::collapsing);
    clock.advance(700ms);
    EXPECT_EQ(overlay.phase(), Phase::closed);

    overlay.arm({});
    overlay.beginScanning();
    overlay.finish(false);
    overlay.disarm();
    EXPECT_EQ(overlay.phase(), Phase::closed);  // at once
    EXPECT_EQ(overlay.content(), Content::scan(ScanMedia::idle));
    clock.advance(10s);
    EXPECT_EQ(overlay.phase(), Phase::closed);
}

TEST_F(NotchOverlayControllerTest, scanWithoutResultCollapsesAfterTheDetectionWindow)
{
    settings.setShowUnlockAnimation(false);
    settings.setFaceDetectionSeconds(4);
    overlay.arm({});
    overlay.beginScanning();
    EXPECT_EQ(overlay.activeUnlockStyle(), UnlockAnimationStyle::none);
    EXPECT_EQ(overlay.phase(), Phase::scanning);
    clock.advance(4s - 1ms);
    EXPECT_EQ(overlay.phase(), Phase::scanning);
    clock.advance(1ms);
    EXPECT_EQ(overlay.phase(), Phase::collapsing);
    EXPECT_EQ(overlay.content(), Content::scan(ScanMedia::idle));
    clock.advance(700ms);
    EXPECT_EQ(overlay.phase(), Phase::closed);
    EXPECT_TRUE(overlay.isArmed());
    EXPECT_TRUE(windowShown());  // armed: the collapse leaves the window to the lock flow
}

TEST_F(NotchOverlayControllerTest, armedPillDocksAndLockScreenDisarmHidesByNotch)
{
    struct Row {
        const char *tag;
        ScreenInfo screen;
        bool docksAtOnce;
        Duration hideAfter;
    } rows[] = {
        {"physical notch", notchedScreen(), true, 0ms},
        {"virtual notch", plainScreen(), false, 700ms},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeNotchWindowBackend rowBackend;
        NotchWindowController rowWindow(rowBackend, screens, lockState, settings);
        NotchOverlayController rowOverlay(rowWindow, scheduler, settings, screens, lockState);
        screens.setScreens({row.screen});
        lockState.setLockedSilently(true);
        rowOverlay.arm({});
        EXPECT_TRUE(rowBackend.panel()->isVisible());
        EXPECT_EQ(rowOverlay.isPillDocked(), row.docksAtOnce);
        clock.runPending();
        EXPECT_TRUE(rowOverlay.isPillDocked());
        rowOverlay.disarm();
        EXPECT_FALSE(rowOverlay.isPillDocked());
        EXPECT_EQ(rowBackend.panel()->isVisible(), row.hideAfter > 0ms);
        clock.advance(row.hideAfter);
        EXPECT_FALSE(rowBackend.panel()->isVisible());
    }
}

TEST_F(NotchOverlayControllerTest, disarmWhenUnlockedKeepsThePanelAtTheNormalLevel)
{
    lockState.setLockedSilently(true);
    overlay.arm({});
    EXPECT_EQ(panel()->level(), NotchWindowLevel::lockScreen);
    lockState.setLockedSilently(false);
    island.restingIsland = false;
    overlay.disarm();
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(panel()->level(), NotchWindowLevel::normal);
    EXPECT_FALSE(window.wantsInteractive());  // nothing rests: the pointer passes
}

TEST_F(NotchOverlayControllerTest, firstPresentationShowsTheClosedPanelAndPresentsOnTheNextTurn)
{
    auto flow = std::make_unique<FakeOnboardingFlow>();
    struct Row {
        const char *tag;
        std::function<void(NotchOverlayController &)> present;
        Phase phase;
    } rows[] = {
        {"scan preview", [](NotchOverlayController &o) { o.present(std::nullopt); }, Phase::scanning},
        {"onboarding", [&](NotchOverlayController &o) { o.presentOnboarding(flow.get()); }, Phase::onboarding},
        {"utilities", [](NotchOverlayController &o) { o.presentUtilities(false); }, Phase::utilities},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeNotchWindowBackend rowBackend;
        NotchWindowController rowWindow(rowBackend, screens, lockState, settings);
        NotchOverlayController rowOverlay(rowWindow, scheduler, settings, screens, lockState);
        rowOverlay.setUtilityIsland(&island);
        row.present(rowOverlay);
        ASSERT_NE(rowBackend.panel(), nullptr);
        EXPECT_TRUE(rowBackend.panel()->isVisible());
        EXPECT_EQ(rowOverlay.phase(), Phase::closed);
        clock.runPending();
        EXPECT_EQ(rowOverlay.phase(), row.phase);
        // Later presentations happen within the call.
        rowOverlay.arm({});
        rowOverlay.disarm();
        row.present(rowOverlay);
        EXPECT_EQ(rowOverlay.phase(), row.phase);
    }
}

TEST_F(NotchOverlayControllerTest, armClosesAnOpenIslandOrFlowAtOnce)
{
    FakeOnboardingFlow flow;
    openIsland();
    overlay.arm({});
    EXPECT_EQ(overlay.phase(), Phase::closed);
    EXPECT_EQ(overlay.content(), Content::scan(ScanMedia::idle));
    EXPECT_TRUE(overlay.isArmed());
    overlay.presentOnboarding(&flow);
    EXPECT_EQ(overlay.phase(), Phase::onboarding);
    EXPECT_FALSE(overlay.isArmed());
    EXPECT_EQ(panel()->activationCount, 1);  // a flow takes key focus
    overlay.arm({});
    EXPECT_EQ(overlay.phase(), Phase::closed);
    EXPECT_TRUE(overlay.isArmed());
}

// "Skip Face Unlock" turns face unlock off, which disarms the overlay: the setup flow stays on
// screen for its completion step instead of leaving the notch blank.
TEST_F(NotchOverlayControllerTest, disarmingLeavesASetupFlowOnScreen)
{
    FakeOnboardingFlow flow;
    overlay.presentOnboarding(&flow);
    clock.runPending();
    ASSERT_EQ(overlay.phase(), Phase::onboarding);
    overlay.disarm();
    clock.advance(1s);
    EXPECT_EQ(overlay.phase(), Phase::onboarding);
    EXPECT_TRUE(windowShown());
    overlay.dismissOnboarding(&flow);
    clock.advance(1s);
    EXPECT_EQ(overlay.phase(), Phase::closed);
    // And the island opens afterwards as ever.
    overlay.presentUtilities(true);
    clock.runPending();
    EXPECT_EQ(overlay.phase(), Phase::utilities);
    EXPECT_TRUE(windowShown());
}

TEST_F(NotchOverlayControllerTest, ignoredCalls)
{
    FakeOnboardingFlow flow;
    overlay.dismissOnboarding(&flow);  // no flow on screen
    EXPECT_EQ(overlay.phase(), Phase::closed);
    overlay.dismissUtilities();
    EXPECT_EQ(overlay.phase(), Phase::closed);
    clock.advance(1s);
    EXPECT_EQ(overlay.phase(), Phase::closed);
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(NotchOverlayControllerTest, previewStyleFollowsTheSettingsWithoutOverride)
{
    struct Row {
        const char *tag;
        bool animation;
        UnlockAnimationStyle setting;
        std::optional<UnlockAnimationStyle> override;
        UnlockAnimationStyle expected;
    } rows[] = {
        {"animation off", false, UnlockAnimationStyle::minimal, std::nullopt, UnlockAnimationStyle::none},
        {"animation on", true, UnlockAnimationStyle::minimal, std::nullopt, UnlockAnimationStyle::minimal},
        {"override wins", false, UnlockAnimationStyle::minimal, UnlockAnimationStyle::original,
         UnlockAnimationStyle::original},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        settings.setShowUnlockAnimation(row.animation);
        settings.setUnlockAnimationStyle(row.setting);
        overlay.present(row.override);
        EXPECT_EQ(overlay.activeUnlockStyle(), row.expected);
    }
}

TEST_F(NotchOverlayControllerTest, previewFinishNeverEndsANewerPresentation)
{
    ScanPreviewPresenter &presenter = overlay;
    const quint64 preview = presenter.presentScanPreview(UnlockAnimationStyle::original);
    clock.runPending();
    // The lock screen takes over before the picker's finish arrives.
    lockState.setLockedSilently(true);
    overlay.arm({});
    overlay.beginScanning();
    presenter.finishScanPreview(preview, true);
    EXPECT_EQ(overlay.phase(), Phase::scanning);
    EXPECT_TRUE(overlay.isArmed());

    lockState.setLockedSilently(false);
    overlay.disarm();
    const quint64 current = presenter.presentScanPreview(UnlockAnimationStyle::minimal);
    presenter.finishScanPreview(current, true);
    EXPECT_EQ(overlay.phase(), Phase::success);
}

TEST_F(NotchOverlayControllerTest, aDeferredFirstPresentationYieldsToANewerOne)
{
    overlay.present(std::nullopt);  // primes: presents on the next turn
    lockState.setLockedSilently(true);
    overlay.arm({});
    clock.runPending();
    EXPECT_EQ(overlay.phase(), Phase::closed);
    EXPECT_TRUE(overlay.isArmed());
}

TEST_F(NotchOverlayControllerTest, dismissOnboardingClosesOnlyTheFlowItWasAskedFor)
{
    FakeOnboardingFlow first;
    FakeOnboardingFlow second;
    overlay.presentOnboarding(&first);
    clock.runPending();
    overlay.presentOnboarding(&second);
    overlay.dismissOnboarding(&first);  // an older flow ending late
    clock.advance(1s);
    EXPECT_EQ(overlay.phase(), Phase::onboarding);
    EXPECT_EQ(overlay.onboardingFlow(), &second);

    // The same flow shown again within the close delay stays.
    overlay.dismissOnboarding(&second);
    EXPECT_EQ(overlay.phase(), Phase::collapsing);
    clock.advance(300ms);
    overlay.presentOnboarding(&second);
    clock.advance(1s);
    EXPECT_EQ(overlay.phase(), Phase::onboarding);

    island.restingIsland = false;
    settings.setNotchWeatherEnabled(true);
    overlay.dismissOnboarding(&second);
    clock.advance(700ms);
    EXPECT_EQ(overlay.phase(), Phase::closed);
    EXPECT_EQ(overlay.content(), Content::scan(ScanMedia::idle));
    EXPECT_FALSE(windowShown());  // nothing rests; the weather does not count here
}

TEST_F(NotchOverlayControllerTest, glowAsksForTheWindowOnlyWhenUnlocked)
{
    lockState.setLockedSilently(true);
    overlay.ensureWindowVisibleForGlow();
    EXPECT_EQ(panel(), nullptr);
    lockState.setLockedSilently(false);
    overlay.ensureWindowVisibleForGlow();
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(overlay.phase(), Phase::closed);
    // The resting decision keeps a glowing window up.
    island.restingIsland = false;
    glowActive = true;
    overlay.updateRestingStateVisibility();
    EXPECT_TRUE(windowShown());
    glowActive = false;
    overlay.updateRestingStateVisibility();
    EXPECT_FALSE(windowShown());
}

TEST_F(NotchOverlayControllerTest, presentUtilitiesIsIgnoredLockedOrArmedButCancelsTheDwell)
{
    window.show();
    overlay.enableUtilityHover();
    pointerOverNotch();  // starts the dwell
    lockState.setLockedSilently(true);
    overlay.presentUtilities(true);
    EXPECT_EQ(overlay.phase(), Phase::closed);
    EXPECT_FALSE(island.pinned);
    lockState.setLockedSilently(false);
    clock.advance(1s);
    EXPECT_EQ(overlay.phase(), Phase::closed);  // the dwell was cancelled

    overlay.arm({});
    overlay.presentUtilities(false);
    EXPECT_EQ(overlay.phase(), Phase::closed);
}

TEST_F(NotchOverlayControllerTest, theIslandAskedForWhileThePanelClosesOpensAgainAndStays)
{
    // The end of the collapse hides the window: a request refused while it runs would be lost.
    struct Row {
        const char *tag;
        std::function<void()> close;
    } rows[] = {
        {"a lock that ends within the collapse",
         [&] {
             lockState.lock();
             clock.advance(300ms);
             lockState.unlock();
         }},
        {"the island dismissed",
         [&] {
             overlay.dismissUtilities();
             clock.runPending();
         }},
        {"a desktop switch",
         [&] {
             screens.switchDesktop();
             clock.runPending();
         }},
        {"a face unlock's result closing after the unlock",
         [&] {
             overlay.present(UnlockAnimationStyle::original);
             clock.runPending();
             overlay.finish(true);
             clock.advance(1700ms);
         }},
    };
    window.show();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        openIsland();
        row.close();
        ASSERT_EQ(overlay.phase(), Phase::collapsing);
        overlay.presentUtilities(false);
        EXPECT_EQ(overlay.phase(), Phase::utilities);
        clock.advance(1s);
        EXPECT_EQ(overlay.phase(), Phase::utilities);
        EXPECT_EQ(overlay.content(), Content::utilities());
        EXPECT_TRUE(windowShown());
        overlay.dismissUtilities();
        clock.advance(1s);
        ASSERT_EQ(overlay.phase(), Phase::closed);
    }

    // A setup flow shown and dismissed within the island's collapse closes first.
    FakeOnboardingFlow flow;
    openIsland();
    overlay.dismissUtilities();
    clock.runPending();
    overlay.presentOnboarding(&flow);
    overlay.dismissOnboarding(&flow);
    overlay.presentUtilities(false);
    EXPECT_EQ(overlay.phase(), Phase::collapsing);
    clock.advance(700ms);
    EXPECT_EQ(overlay.phase(), Phase::closed);
}

TEST_F(NotchOverlayControllerTest, sectionChosenWhenTheIslandOpens)
{
    struct Row {
        const char *tag;
        bool call;
        bool playing;
        bool mediaSectionEnabled;
        std::optional<QString> section;
    } rows[] = {
        {"call wins over media", true, true, true, QStringLiteral("call-detection")},
        {"media playing", false, true, true, QStringLiteral("media-controls")},
        {"media playing, section off", false, true, false, std::nullopt},
        {"nothing live", false, false, true, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        island.callActive = row.call;
        island.mediaPlaying = row.playing;
        island.enabledSections = {QStringLiteral("call-detection")};
        if (row.mediaSectionEnabled)
            island.enabledSections.insert(QStringLiteral("media-controls"));
        island.section = QStringLiteral("weather");
        island.gallery = true;
        openIsland();
        EXPECT_EQ(island.section, row.section);
        EXPECT_FALSE(island.gallery);
        overlay.dismissUtilities();
        clock.advance(1s);
    }
}

TEST_F(NotchOverlayControllerTest, reopeningAnOpenIslandKeepsItsSelectionUnlessACallIsLive)
{
    openIsland();
    island.section = QStringLiteral("weather");
    island.gallery = true;
    overlay.presentUtilities(false);
    EXPECT_EQ(island.section, QStringLiteral("weather"));
    EXPECT_TRUE(island.gallery);
    island.callActive = true;
    overlay.presentUtilities(false);
    EXPECT_EQ(island.section, QStringLiteral("call-detection"));
    EXPECT_FALSE(island.gallery);
}

TEST_F(NotchOverlayControllerTest, hoverDwellOpensTheIslandUnpinnedAndLeavingClosesIt)
{
    window.show();
    overlay.enableUtilityHover();
    ASSERT_TRUE(window.wantsInteractive());  // the resting island takes the pointer
    pointerOverNotch();
    clock.advance(319ms);
    EXPECT_EQ(overlay.phase(), Phase::closed);
    clock.advance(1ms);
    EXPECT_EQ(overlay.phase(), Phase::utilities);
    EXPECT_FALSE(island.pinned);
    EXPECT_FALSE(panel()->isActivated());

    pointerAway();
    clock.advance(449ms);
    EXPECT_EQ(overlay.phase(), Phase::utilities);
    clock.advance(1ms);
    clock.runPending();
    EXPECT_EQ(overlay.phase(), Phase::collapsing);
    clock.advance(700ms);
    EXPECT_EQ(overlay.phase(), Phase::closed);
}

// A pointer whose leaving the panel may never hear (absolute moves under Xwayland) opens nothing
// by hover, as nothing would close what it opened; a click still opens the island.
TEST_F(NotchOverlayControllerTest, hoverOpensNothingWhereLeavingMayGoUnheard)
{
    window.show();
    overlay.enableUtilityHover();
    ASSERT_TRUE(panel());
    panel()->leavingUnheard = true;
    pointerOverNotch();
    clock.advance(2s);
    EXPECT_EQ(overlay.phase(), Phase::closed);
    openIsland(true);
    EXPECT_EQ(overlay.phase(), Phase::utilities);
}

TEST_F(NotchOverlayControllerTest, returningWithinTheExitDelayKeepsTheIslandOpen)
{
    window.show();
    overlay.enableUtilityHover();
    pointerOverNotch();
    clock.advance(320ms);
    pointerAway();
    clock.advance(200ms);
    pointerOverNotch();
    clock.advance(2s);
    EXPECT_EQ(overlay.phase(), Phase::utilities);
}

TEST_F(NotchOverlayControllerTest, focusedIslandIsPinnedUntilDismissed)
{
    window.show();
    openIsland(true);
    EXPECT_TRUE(island.pinned);
    EXPECT_TRUE(panel()->isActivated());
    pointerOverNotch();
    pointerAway();
    clock.advance(2s);
    EXPECT_EQ(overlay.phase(), Phase::utilities);
    overlay.dismissUtilities();
    EXPECT_FALSE(island.pinned);
    EXPECT_EQ(overlay.phase(), Phase::utilities);  // closes on the next turn
    clock.runPending();
    EXPECT_EQ(overlay.phase(), Phase::collapsing);
}

TEST_F(NotchOverlayControllerTest, closingUnderThePointerSuppressesHoverUntilThePointerLeaves)
{
    window.show();
    overlay.enableUtilityHover();
    pointerOverNotch();
    clock.advance(320ms);
    ASSERT_EQ(overlay.phase(), Phase::utilities);
    overlay.dismissUtilities();  // the island's close control
    clock.advance(700ms);
    ASSERT_EQ(overlay.phase(), Phase::closed);
    overlay.scheduleUtilityHoverExpansion();  // the view's hover handler
    clock.advance(1s);
    EXPECT_EQ(overlay.phase(), Phase::closed);
    pointerAway();
    pointerOverNotch();
    clock.advance(320ms);
    EXPECT_EQ(overlay.phase(), Phase::utilities);
}

TEST_F(NotchOverlayControllerTest, closingAwayFromThePointerLetsTheNextRestOpenTheIsland)
{
    window.show();
    overlay.enableUtilityHover();
    pointerOverNotch();
    clock.advance(320ms);
    ASSERT_EQ(overlay.phase(), Phase::utilities);
    // The open island's body, the pointer on its close control far beside the closed notch.
    window.setInteractiveContentRect(QRectF(47, 0, 520, 260));
    panel()->pointerAt({449 + 540, 20});
    overlay.dismissUtilities();
    window.setInteractiveContentRect(QRectF(211, 0, 192, 32));  // the closed body
    clock.advance(700ms);
    ASSERT_EQ(overlay.phase(), Phase::closed);
    panel()->pointerAt({449 + 250, 10});
    clock.advance(320ms);
    EXPECT_EQ(overlay.phase(), Phase::utilities);
}

TEST_F(NotchOverlayControllerTest, anInteractionHoldReArmsTheExitTimer)
{
    window.show();
    overlay.enableUtilityHover();
    pointerOverNotch();
    clock.advance(320ms);
    backend.modalWindow = true;
    pointerAway();
    clock.advance(450ms);
    clock.advance(450ms);
    clock.runPending();
    EXPECT_EQ(overlay.phase(), Phase::utilities);
    backend.modalWindow = false;
    clock.advance(450ms);
    clock.runPending();
    EXPECT_EQ(overlay.phase(), Phase::collapsing);
}

TEST_F(NotchOverlayControllerTest, desktopSwitchFadesAndClosesTheIsland)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "motion");
        overlay.reducesMotion = [reduce] { return reduce; };
        openIsland();
        screens.switchDesktop();
        EXPECT_EQ(overlay.isSwitchingDesktop(), !reduce);
        clock.runPending();
        EXPECT_EQ(overlay.phase(), Phase::collapsing);
        clock.advance(279ms);
        EXPECT_EQ(overlay.isSwitchingDesktop(), !reduce);
        clock.advance(1ms);
        EXPECT_FALSE(overlay.isSwitchingDesktop());
        clock.advance(1s);
    }
    // A switch with the island closed does nothing.
    screens.switchDesktop();
    EXPECT_FALSE(overlay.isSwitchingDesktop());
}

TEST_F(NotchOverlayControllerTest, restingEligibility)
{
    struct Row {
        const char *tag;
        std::function<void(FakeUtilityIslandState &)> set;
        bool locked;
        bool eligible;
    } rows[] = {
        {"resting island on", [](auto &) {}, false, true},
        {"resting island on, locked", [](auto &) {}, true, false},
        {"nothing asked", [](auto &i) { i.restingIsland = false; }, false, false},
        {"a call", [](auto &i) { i.restingIsland = false; i.callActive = true; }, false, true},
        {"a call, detection off", [](auto &i) { i.restingIsland = false; i.callActive = true; i.callDetectionEnabled = false; }, false, false},
        {"media playing", [](auto &i) { i.restingIsland = false; i.mediaPlaying = true; }, false, true},
        {"media playing, controls off", [](auto &i) { i.restingIsland = false; i.mediaPlaying = true; i.mediaControlsEnabled = false; }, false, false},
        {"focus timer", [](auto &i) { i.restingIsland = false; i.focusTimerRunning = true; }, false, true},
        {"recording", [](auto &i) { i.restingIsland = false; i.recording = true; }, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeUtilityIslandState rowIsland;
        row.set(rowIsland);
        overlay.setUtilityIsland(&rowIsland);
        lockState.setLockedSilently(row.locked);
        EXPECT_EQ(overlay.isRestingStateEligible(), row.eligible);
    }
}

TEST_F(NotchOverlayControllerTest, withoutRestingIslandHoverOpensNothingAndTheWindowHides)
{
    island.change([](auto &i) { i.restingIsland = false; });
    window.show();
    overlay.updateRestingStateVisibility();
    EXPECT_FALSE(windowShown());
    EXPECT_FALSE(window.wantsInteractive());
    overlay.scheduleUtilityHoverExpansion();
    clock.advance(1s);
    EXPECT_EQ(overlay.phase(), Phase::closed);
    // The weather rim keeps the window up.
    settings.setNotchWeatherEnabled(true);
    overlay.updateRestingStateVisibility();
    EXPECT_TRUE(windowShown());
    EXPECT_FALSE(window.wantsInteractive());
}

TEST_F(NotchOverlayControllerTest, enableUtilityHover)
{
    lockState.setLockedSilently(true);
    overlay.enableUtilityHover();
    EXPECT_EQ(weatherStarts, 0);
    EXPECT_EQ(panel(), nullptr);
    lockState.setLockedSilently(false);
    overlay.enableUtilityHover();
    EXPECT_EQ(weatherStarts, 1);
    EXPECT_TRUE(windowShown());
    EXPECT_TRUE(window.wantsInteractive());
    island.change([](auto &i) { i.restingIsland = false; });
    overlay.enableUtilityHover();
    EXPECT_FALSE(windowShown());
}

TEST_F(NotchOverlayControllerTest, settingsHooksReachTheRestingWindow)
{
    overlay.installSettingsHooks();
    island.change([](auto &i) { i.restingIsland = false; });
    settings.setNotchWeatherEnabled(true);
    EXPECT_TRUE(windowShown());
    settings.setNotchWeatherEnabled(false);
    EXPECT_FALSE(windowShown());
}

TEST_F(NotchOverlayControllerTest, unlockSettlesTheRestingWindow)
{
    lockState.setLockedSilently(true);
    overlay.arm({});
    lockState.unlock();
    overlay.disarm();
    EXPECT_TRUE(windowShown());
    EXPECT_TRUE(window.wantsInteractive());  // the resting island is on
    EXPECT_EQ(panel()->level(), NotchWindowLevel::normal);
}

TEST_F(NotchOverlayControllerTest, activationCallbackIsKeptButNeverCalled)
{
    FakeOnboardingFlow flow;
    int calls = 0;
    auto callback = [&calls] { ++calls; };
    struct Row {
        const char *tag;
        std::function<void()> step;
        bool kept;
    } rows[] = {
        {"arm keeps it", [&] { overlay.arm(callback); }, true},
        {"disarm clears it", [&] { overlay.disarm(); }, false},
        {"a preview keeps its retry", [&] { overlay.present(std::nullopt, callback); }, true},
        {"a flow clears it", [&] { overlay.presentOnboarding(&flow); }, false},
        {"arm again", [&] { overlay.arm(callback); }, true},
        {"finish keeps it", [&] { overlay.finish(false); }, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        row.step();
        clock.runPending();
        EXPECT_EQ(overlay.hasPendingActivation(), row.kept);
    }
    pointerOverNotch();
    clock.advance(10s);
    EXPECT_EQ(calls, 0);
}

TEST_F(NotchOverlayControllerTest, aResultBeforeTheFirstPreviewAppearsIsNotReplacedByIt)
{
    ScanPreviewPresenter &presenter = overlay;
    const quint64 token = presenter.presentScanPreview(UnlockAnimationStyle::original);
    presenter.finishScanPreview(token, true);
    clock.runPending();
    EXPECT_EQ(overlay.phase(), Phase::success);
    clock.advance(1700ms + 700ms);
    EXPECT_EQ(overlay.phase(), Phase::closed);
}

TEST_F(NotchOverlayControllerTest, theEndOfACollapseSettlesTheWindow)
{
    struct Row {
        const char *tag;
        bool resting;
        bool weather;
        bool glowing;
        bool shown;
    } rows[] = {
        {"resting island", true, false, false, true},
        {"weather rim", false, true, false, true},
        {"nothing to rest", false, false, false, false},
        // A notification's glow that began while the panel collapsed.
        {"glow", false, false, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        island.restingIsland = row.resting;
        settings.setNotchWeatherEnabled(row.weather);
        glowActive = row.glowing;
        overlay.present(UnlockAnimationStyle::original);
        clock.runPending();
        overlay.finish(true);
        clock.advance(1700ms + 700ms);
        ASSERT_EQ(overlay.phase(), Phase::closed);
        EXPECT_EQ(windowShown(), row.shown);
    }
}

TEST_F(NotchOverlayControllerTest, aDesktopWindowClosesTheIslandUntilItAnswersThenTheSamePageReturns)
{
    window.show();
    EXPECT_FALSE(overlay.stepAsideForDesktopWindow());  // nothing open, nothing to reopen
    // An island already closing for its tool (the screenshot's save panel) is not brought back.
    openIsland(true);
    overlay.dismissUtilities();
    EXPECT_FALSE(overlay.stepAsideForDesktopWindow());
    clock.advance(1s);
    ASSERT_EQ(overlay.phase(), Phase::closed);

    // When the dialog answers: before the island began to close, while it closes, once closed.
    enum class Answer { beforeClosing, whileClosing, onceClosed };
    for (const Answer answer : {Answer::beforeClosing, Answer::whileClosing, Answer::onceClosed}) {
        SCOPED_TRACE(int(answer));
        openIsland(true);
        island.section = QStringLiteral("clipboard");
        island.gallery = true;
        const std::function<void()> comeBack = overlay.stepAsideForDesktopWindow();
        ASSERT_TRUE(comeBack);
        if (answer != Answer::beforeClosing) {
            clock.runPending();
            EXPECT_EQ(overlay.phase(), Phase::collapsing);
        }
        if (answer == Answer::onceClosed) {
            clock.advance(1s);
            EXPECT_EQ(overlay.phase(), Phase::closed);
        }
        comeBack();
        clock.advance(1s);
        EXPECT_EQ(overlay.phase(), Phase::utilities);
        EXPECT_TRUE(windowShown());
        EXPECT_EQ(island.section, QStringLiteral("clipboard"));
        EXPECT_TRUE(island.gallery);
        EXPECT_TRUE(island.pinned);
        overlay.dismissUtilities();
        clock.advance(1s);
        ASSERT_EQ(overlay.phase(), Phase::closed);
    }
}
