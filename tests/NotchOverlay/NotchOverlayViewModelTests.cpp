#include "FakeOnboardingFlow.h"
#include "FakeUtilityIslandState.h"
#include "NotchOverlayController.h"
#include "NotchOverlayViewModel.h"
#include "NotchWindowRig.h"
#include "NotificationGlowManager.h"
#include "RestingIslandContentSource.h"
#include "TestScreens.h"

#include "FakeNotificationWatcher.h"

#include <QEasingCurve>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Phase = NotchOverlayController::Phase;

namespace {

class FakeRestingContent : public RestingIslandContentSource {
public:
    NotchOverlayMetrics::RestingIslandContent restingIslandContent() const override { return content; }
    NotchOverlayMetrics::RestingIslandContent content;
};

// The overlay's view model over a real controller on fakes; notched() or pill() picks the screen.
class NotchOverlayViewModelTest : public testing::Test, public NotchWindowRig {
protected:
    explicit NotchOverlayViewModelTest(bool notched = false)
    {
        screens.setScreens({notched ? notchedScreen() : plainScreen()});
        island.restingIsland = false;
        overlay.setUtilityIsland(&island);
        overlay.isGlowActive = [this] { return glow.isGlowActive(); };
        overlay.ensureWindowVisibleForGlow();  // the geometry of the screen above
        model.setRestingIslandSource(&resting);
        model.appear();
    }
    // Opens the island (the first presentation takes one turn of the queue).
    void openIsland()
    {
        overlay.presentUtilities(false);
        clock.runPending();
        ASSERT_EQ(overlay.phase(), Phase::utilities);
    }

    FakeUtilityIslandState island;
    FakeNotificationWatcher watcher;
    FakeRestingContent resting;
    NotchOverlayController overlay{window, scheduler, settings, screens, lockState};
    NotificationGlowManager glow{scheduler, defaults, watcher};
    NotchOverlayViewModel model{overlay, glow, settings, lockState, scheduler};
};

class NotchedViewModelTest : public NotchOverlayViewModelTest {
protected:
    NotchedViewModelTest()
        : NotchOverlayViewModelTest(true)
    {
    }
};

} // namespace

TEST_F(NotchOverlayViewModelTest, hiddenPillMovesIntoPlaceBeforeGrowingAndShrinksBeforeLeaving)
{
    // Closed, no glow, no weather, not docked: the pill hides above the edge.
    EXPECT_FALSE(model.visualIsPositioned());
    EXPECT_EQ(model.verticalOffset(), -44);

    overlay.present(UnlockAnimationStyle::original);
    clock.runPending();  // first presentation
    ASSERT_EQ(overlay.phase(), Phase::scanning);
    EXPECT_TRUE(model.visualIsPositioned());
    EXPECT_FALSE(model.visualIsExpanded());
    clock.advance(159ms);
    EXPECT_FALSE(model.visualIsExpanded());
    clock.advance(1ms);
    EXPECT_TRUE(model.visualIsExpanded());
    EXPECT_EQ(model.bodyWidth(), 180);
    EXPECT_EQ(model.bodyHeight(), 180);

    overlay.finish(false);
    clock.advance(5000ms + 700ms);  // failure hold, then the collapse
    ASSERT_EQ(overlay.phase(), Phase::closed);
    EXPECT_FALSE(model.visualIsExpanded());
    EXPECT_FALSE(model.visualIsPositioned());
    EXPECT_EQ(model.verticalOffset(), -44);
}

TEST_F(NotchOverlayViewModelTest, newPhaseDuringTheGapCancelsThePendingStep)
{
    overlay.present(UnlockAnimationStyle::original);
    clock.runPending();
    EXPECT_TRUE(model.hasPendingChoreography());
    overlay.disarm();  // back to closed before the body grew
    EXPECT_EQ(overlay.phase(), Phase::closed);
    clock.advance(1s);
    EXPECT_FALSE(model.visualIsExpanded());
}

TEST_F(NotchOverlayViewModelTest, shrinkingPillLeavesTheEdge018sLater)
{
    overlay.present(UnlockAnimationStyle::original);
    clock.runPending();
    clock.advance(1s);
    ASSERT_TRUE(model.visualIsExpanded());
    overlay.finish(true);
    clock.advance(1700ms);  // success hold: collapsing starts
    ASSERT_EQ(overlay.phase(), Phase::collapsing);
    EXPECT_FALSE(model.visualIsExpanded());
    EXPECT_TRUE(model.visualIsPositioned());
    clock.advance(179ms);
    EXPECT_TRUE(model.visualIsPositioned());
    clock.advance(1ms);
    EXPECT_FALSE(model.visualIsPositioned());
}

TEST_F(NotchOverlayViewModelTest, glowBringsThePillIntoPlace)
{
    ASSERT_FALSE(model.visualIsPositioned());
    glow.triggerGlow(Qt::cyan, 5.0);
    EXPECT_TRUE(model.visualIsPositioned());
    EXPECT_TRUE(model.showsGlow());
    EXPECT_FALSE(model.showsHairline());
    clock.advance(5s);
    EXPECT_FALSE(model.visualIsPositioned());
}

TEST_F(NotchOverlayViewModelTest, restingPillComesBackIntoPlaceAfterALockThatClosedTheIsland)
{
    // The weather rim holds the resting pill on screen.
    settings.setNotchWeatherEnabled(true);
    island.change([](FakeUtilityIslandState &state) { state.restingIsland = true; });
    clock.advance(1s);
    ASSERT_TRUE(model.showsRestingIsland());
    ASSERT_TRUE(model.visualIsPositioned());
    struct Row {
        const char *tag;
        bool islandOpen;
    };
    for (const Row &row : {Row{"island open at the lock", true}, Row{"closed at the lock", false}}) {
        SCOPED_TRACE(row.tag);
        if (row.islandOpen)
            openIsland();
        clock.advance(1s);
        lockState.lock();
        clock.advance(1s);  // the island collapses under the lock
        ASSERT_EQ(overlay.phase(), Phase::closed);
        lockState.unlock();
        clock.advance(1s);
        EXPECT_TRUE(model.showsRestingIsland());
        EXPECT_TRUE(model.visualIsPositioned());
        EXPECT_GE(model.verticalOffset(), 0);
    }
}

TEST_F(NotchOverlayViewModelTest, aSecondReasonDuringTheGapKeepsThePillsTwoSteps)
{
    // Presenting moves the hidden pill into place, then grows it; a glow that starts meanwhile
    // wants the pill where it is going already and takes nothing away from the gap.
    overlay.present(UnlockAnimationStyle::original);
    clock.runPending();
    ASSERT_TRUE(model.visualIsPositioned());
    ASSERT_FALSE(model.visualIsExpanded());
    glow.triggerGlow(Qt::cyan, 5.0);
    EXPECT_FALSE(model.visualIsExpanded());
    clock.advance(160ms);
    EXPECT_TRUE(model.visualIsExpanded());
}

TEST_F(NotchOverlayViewModelTest, scanPulseStartsLaterOnAPillAndBrightensWhenTheScanEnds)
{
    overlay.present(UnlockAnimationStyle::original);
    clock.runPending();
    clock.advance(759ms);
    EXPECT_FALSE(model.isScanPulseDimmed());
    clock.advance(1ms);
    EXPECT_TRUE(model.isScanPulseDimmed());
    EXPECT_EQ(model.pulseScale(), 0.97);
    EXPECT_EQ(model.pulseOpacity(), 0.65);
    EXPECT_EQ(model.pulseAnimationMs(), 400);
    clock.advance(450ms);
    EXPECT_FALSE(model.isScanPulseDimmed());
    clock.advance(450ms);
    ASSERT_TRUE(model.isScanPulseDimmed());
    overlay.finish(true);
    EXPECT_FALSE(model.isScanPulseDimmed());
    EXPECT_EQ(model.pulseAnimationMs(), 200);
    clock.advance(2s);
    EXPECT_FALSE(model.isScanPulseDimmed());
}

TEST_F(NotchedViewModelTest, scanPulseStartsAfter06sOnANotch)
{
    overlay.present(UnlockAnimationStyle::original);
    clock.runPending();
    clock.advance(599ms);
    EXPECT_FALSE(model.isScanPulseDimmed());
    clock.advance(1ms);
    EXPECT_TRUE(model.isScanPulseDimmed());
}

TEST_F(NotchedViewModelTest, minimalLockOpensOnSuccessAndStaysOpenWhileCollapsing)
{
    struct Row {
        const char *tag;
        bool success;
        bool openAfterResult;
    };
    const Row rows[] = {{"success", true, true}, {"failure", false, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        overlay.present(UnlockAnimationStyle::minimal);
        clock.runPending();
        clock.advance(1s);
        ASSERT_TRUE(model.isMinimalScan());
        EXPECT_FALSE(model.isMinimalLockOpen());
        EXPECT_EQ(model.lockSymbol(), QStringLiteral("lock.fill"));
        // Minimal on a notch: closed width + 84 by closed height + 12, plus both 12-point flares.
        EXPECT_EQ(model.bodyWidth(), 192 + 84 + 24);
        EXPECT_EQ(model.bodyHeight(), 44);
        EXPECT_EQ(model.minimalEdgeInset(), 16);
        overlay.finish(row.success);
        EXPECT_EQ(model.isMinimalLockOpen(), row.openAfterResult);
        clock.advance(row.success ? 1700ms : 5000ms);
        ASSERT_EQ(overlay.phase(), Phase::collapsing);
        EXPECT_EQ(model.isMinimalLockOpen(), row.openAfterResult);
        clock.advance(700ms);
        EXPECT_FALSE(model.isMinimalLockOpen());
    }
}

TEST_F(NotchedViewModelTest, hoverGrowsOnlyAnExpandedBody)
{
    const qreal closedWidth = model.bodyWidth();
    model.setHovering(true);
    EXPECT_EQ(model.bodyWidth(), closedWidth);
    model.setHovering(false);
    openIsland();
    clock.advance(1s);
    EXPECT_EQ(model.bodyWidth(), 520 + 32);
    EXPECT_EQ(model.bodyHeight(), 350);
    EXPECT_EQ(model.shadowOpacity(), 0.3);
    model.setHovering(true);
    EXPECT_EQ(model.bodyWidth(), 520 + 32 + 6);
    EXPECT_EQ(model.bodyHeight(), 356);
    EXPECT_EQ(model.shadowOpacity(), 0.55);
    EXPECT_EQ(model.bodyAnimationMs(), 180);
}

// The window takes the body's reach as it starts to move: centred on the body, past where it
// rests by the spring's overshoot, exactly where it rests under an easing that does not overshoot.
TEST_F(NotchedViewModelTest, bodyReachIsWhereTheBodyRestsPastByItsOvershoot)
{
    openIsland();
    clock.advance(1s);
    ASSERT_EQ(model.bodyEasingType(), QEasingCurve::OutBack);
    QRectF reach = model.bodyReach();
    EXPECT_DOUBLE_EQ(reach.center().x(), 0);
    EXPECT_EQ(reach.top(), model.verticalOffset());
    EXPECT_GT(reach.width(), model.bodyWidth());
    EXPECT_GT(reach.height(), model.bodyHeight());
    // At most the whole size past it.
    EXPECT_LT(reach.width(), 1.2 * model.bodyWidth());
    model.setHovering(true);
    ASSERT_EQ(model.bodyEasingType(), QEasingCurve::OutCubic);
    reach = model.bodyReach();
    EXPECT_EQ(reach.size(), QSizeF(model.bodyWidth(), model.bodyHeight()));
    EXPECT_DOUBLE_EQ(reach.center().x(), 0);
}

TEST_F(NotchedViewModelTest, leavingSchedulesTheCollapseOnlyInTheIslandAfterAnEntry)
{
    openIsland();
    model.setHovering(false);  // never entered: nothing scheduled
    clock.advance(1s);
    EXPECT_EQ(overlay.phase(), Phase::utilities);
    model.setHovering(true);
    model.setHovering(false);
    clock.advance(450ms);
    EXPECT_EQ(overlay.phase(), Phase::collapsing);
}

TEST_F(NotchedViewModelTest, restingIslandSizesTheClosedBodyAndOpensTheIslandOnAClick)
{
    resting.content = {true, true, false, true, true};
    Q_EMIT resting.restingIslandContentChanged();
    EXPECT_FALSE(model.showsRestingIsland());
    EXPECT_EQ(model.bodyWidth(), 192 + 16);  // bare closed notch and its flares

    island.restingIsland = true;
    Q_EMIT island.restingInputsChanged();
    ASSERT_TRUE(model.showsRestingIsland());
    EXPECT_EQ(model.bodyWidth(), 192 + 208 + 16);
    EXPECT_EQ(model.restingCameraWidth(), 192);

    model.restingIslandClicked();
    clock.runPending();
    EXPECT_EQ(overlay.phase(), Phase::utilities);
    EXPECT_TRUE(island.isPinned());
}

// What the closed notch shows at rest, against the rule the settings page offers its switches by.
static void expectRestingIslandSeenAsTheRuleSays(NotchOverlayViewModel &model, FakeUtilityIslandState &island,
                                          BrimletSettings &settings, ManualClock &clock, bool isNotch)
{
    island.restingIsland = true;
    Q_EMIT island.restingInputsChanged();
    for (const bool weather : {false, true, false}) {
        SCOPED_TRACE(weather);
        settings.setNotchWeatherEnabled(weather);
        clock.advance(std::chrono::seconds(1));
        ASSERT_TRUE(model.showsRestingIsland());
        EXPECT_EQ(model.visualIsPositioned(), NotchOverlayViewModel::restingIslandShowsAtRest(isNotch, weather));
        // Seen means on screen: a pill that is not positioned waits above the screen's edge.
        EXPECT_EQ(model.verticalOffset() >= 0, NotchOverlayViewModel::restingIslandShowsAtRest(isNotch, weather));
    }
}

TEST_F(NotchOverlayViewModelTest, restingIslandOnAPillIsSeenOnlyWithTheWeatherRim)
{
    expectRestingIslandSeenAsTheRuleSays(model, island, settings, clock, false);
}

TEST_F(NotchedViewModelTest, restingIslandBesideANotchIsAlwaysSeen)
{
    expectRestingIslandSeenAsTheRuleSays(model, island, settings, clock, true);
}

TEST_F(NotchedViewModelTest, collapsingIslandShrinksToTheRestingSizeEvenWhenNotEligible)
{
    resting.content = {true, false, false, false, false};
    openIsland();
    overlay.dismissUtilities();
    clock.runPending();
    ASSERT_EQ(overlay.phase(), Phase::collapsing);
    EXPECT_EQ(model.closedBodySize(), QSizeF(192 + 112, 32));
    clock.advance(700ms);
    ASSERT_EQ(overlay.phase(), Phase::closed);
    EXPECT_EQ(model.closedBodySize(), QSizeF(192, 32));
}

TEST_F(NotchedViewModelTest, onboardingPanelFollowsTheFlowsStep)
{
    FakeOnboardingFlow flow;
    flow.setStep(OnboardingStep::enroll);
    overlay.presentOnboarding(&flow);
    clock.runPending();
    clock.advance(1s);
    EXPECT_EQ(model.bodyWidth(), 320 + 32);
    EXPECT_EQ(model.bodyHeight(), 344);
    EXPECT_EQ(model.bottomRadius(), 51.5);
    flow.setStep(OnboardingStep::complete);
    EXPECT_EQ(model.bodyHeight(), 95);
    EXPECT_EQ(model.bottomRadius(), 55);
}
