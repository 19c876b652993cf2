#include "IslandOverlayState.h"
#include "IslandRig.h"

#include "NotchOverlayController.h"
#include "NotchWindowRig.h"
#include "TestScreens.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Phase = NotchOverlayController::Phase;

namespace {

// The island plugged into the real overlay controller over fake windows and screens.
struct IslandOverlayTest : testing::Test, IslandRigOn<NotchWindowRig> {
    NotchOverlayController overlay{window, scheduler, settings, screens, lockState};
    IslandOverlayState state{runtime};

    IslandOverlayTest()
    {
        screens.setScreens({notchedScreen()});
        all.systemMonitor.restingIsland = false;
        overlay.setUtilityIsland(&state);
    }
};

} // namespace

TEST_F(IslandOverlayTest, restingEligibilityFollowsTheLiveActivitiesTable)
{
    struct Row {
        const char *tag;
        std::function<void(IslandOverlayTest &)> change;
        bool eligible;
    } rows[] = {
        {"nothing live", [](IslandOverlayTest &) {}, false},
        {"a focus countdown", [](IslandOverlayTest &t) { t.utilities.startFocusTimer(5); }, true},
        {"keep-awake alone is no live activity", [](IslandOverlayTest &t) { t.utilities.setKeepAwake(true); }, false},
        {"media playing", [](IslandOverlayTest &t) { t.all.media.playing = true; t.all.media.announce(); }, true},
        {"media playing with media controls off",
         [](IslandOverlayTest &t) {
             t.all.media.playing = true;
             t.all.media.enabled = false;
             t.all.media.announce();
         },
         false},
        {"a call", [](IslandOverlayTest &t) { t.all.call.active = true; t.all.call.announce(); }, true},
        {"a call with call detection off",
         [](IslandOverlayTest &t) {
             t.all.call.active = true;
             t.all.call.enabled = false;
             t.all.call.announce();
         },
         false},
        {"a recording", [](IslandOverlayTest &t) { t.all.recorder.recording = true; t.all.recorder.announce(); }, true},
        {"the resting island setting",
         [](IslandOverlayTest &t) {
             t.all.systemMonitor.restingIsland = true;
             t.all.systemMonitor.announce();
         },
         true},
        {"no system monitor: nothing asks for the resting island",
         [](IslandOverlayTest &t) {
             t.all.systemMonitor.restingIsland = true;
             IslandStores stores = t.all.stores();
             stores.systemMonitor = nullptr;
             t.runtime.setStores(stores);
         },
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        IslandOverlayTest &t = *this;
        // Back to nothing live.
        t.utilities.stopFocusTimer();
        t.utilities.setKeepAwake(false);
        t.all.media.playing = false;
        t.all.media.enabled = true;
        t.all.call.active = false;
        t.all.call.enabled = true;
        t.all.recorder.recording = false;
        t.all.systemMonitor.restingIsland = false;
        t.runtime.setStores(t.all.stores());
        ASSERT_FALSE(overlay.isRestingStateEligible());

        QSignalSpy spy(&overlay, &NotchOverlayController::isRestingStateEligibleChanged);
        row.change(t);
        EXPECT_EQ(overlay.isRestingStateEligible(), row.eligible);
        EXPECT_EQ(spy.count(), row.eligible ? 1 : 0) << "the overlay hears of every change";
    }
}

TEST_F(IslandOverlayTest, theCountdownEndingMakesTheRestingIslandIneligibleAgain)
{
    utilities.startFocusTimer(1);
    ASSERT_TRUE(overlay.isRestingStateEligible());
    clock.advance(60s);
    EXPECT_FALSE(overlay.isRestingStateEligible());
}

TEST_F(IslandOverlayTest, openingTheClosedIslandSelectsPlayingMediaAndPinsWithFocus)
{
    runtime.setSelectedSection(u"weather"_s);
    runtime.setShowingGallery(true);
    all.media.playing = true;
    overlay.presentUtilities(true);
    clock.runPending();
    ASSERT_EQ(overlay.phase(), Phase::utilities);
    EXPECT_EQ(runtime.selectedSection(), u"media-controls"_s);
    EXPECT_FALSE(runtime.showingGallery());
    EXPECT_TRUE(runtime.pinned());
    overlay.dismissUtilities();
    EXPECT_FALSE(runtime.pinned());
}

TEST_F(IslandOverlayTest, openingWithMediaSwitchedOffShowsTheMainSection)
{
    runtime.setSelectedSection(u"weather"_s);
    all.media.playing = true;
    preferences.setEnabled(false, u"media-controls"_s);
    overlay.presentUtilities(false);
    clock.runPending();
    EXPECT_EQ(runtime.selectedSection(), std::nullopt);
    EXPECT_FALSE(runtime.pinned());
}

TEST_F(IslandOverlayTest, aLiveCallOpensTheCallSection)
{
    all.call.active = true;
    overlay.presentUtilities(false);
    clock.runPending();
    EXPECT_EQ(runtime.selectedSection(), u"call-detection"_s);
}

TEST_F(IslandOverlayTest, aPinnedIslandDoesNotCollapseWhenThePointerLeaves)
{
    overlay.presentUtilities(false);
    clock.runPending();
    runtime.setPinned(true);
    overlay.scheduleUtilityCollapse();
    clock.advance(2s);
    EXPECT_EQ(overlay.phase(), Phase::utilities);
    runtime.setPinned(false);
    overlay.scheduleUtilityCollapse();
    clock.advance(1s);
    EXPECT_NE(overlay.phase(), Phase::utilities);
}
