#include "FakeDesktopTopArea.h"
#include "NotchWindowRig.h"
#include "TestScreens.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class NotchWindowControllerTest : public testing::Test, public NotchWindowRig {
protected:
    NotchWindowControllerTest()
    {
        screens.setScreens({notchedScreen()});
        window.onPointerEnteredPanel = [this] { ++entered; };
        window.onPointerExitedPanel = [this] { ++exited; };
        window.onScreenUnlockedSettled = [this] { ++settled; };
    }

    FakeNotchPanel &panel() { return *backend.panel(); }
    // Shows the panel interactive with the closed notch as its interactive rectangle.
    void showInteractive()
    {
        window.show();
        window.setInteractive(true, false);
        window.setInteractiveContentRect(QRectF(211, 0, 192, 32));
    }
    void movePointer(QPointF global) { panel().pointerAt(global); }

    int entered = 0;
    int exited = 0;
    int settled = 0;
};

} // namespace

TEST_F(NotchWindowControllerTest, panelIsMadeOnceSizedForTheScreenOfThatMoment)
{
    struct Row {
        const char *tag;
        QList<ScreenInfo> screens;
        QSizeF size;
        QPointF origin;
    } rows[] = {
        {"notched screen", {notchedScreen()}, QSizeF(614, 670), QPointF(449, 0)},
        {"screen without a notch", {plainScreen()}, QSizeF(614, 673), QPointF(2165, -100)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeNotchWindowBackend rowBackend;
        NotchWindowController controller(rowBackend, screens, lockState, settings);
        screens.setScreens(row.screens);
        EXPECT_EQ(controller.panel(), nullptr);
        controller.hide();
        EXPECT_EQ(controller.panel(), nullptr);
        controller.show();
        ASSERT_NE(rowBackend.panel(), nullptr);
        EXPECT_EQ(rowBackend.panel()->frame(), QRectF(row.origin, row.size));
        EXPECT_TRUE(rowBackend.panel()->isVisible());
        // Another display later moves the panel but never resizes it.
        screens.setScreens({plainScreen(QStringLiteral("5"), QRectF(0, 0, 1000, 800)), notchedScreen()});
        controller.hide();
        controller.show();
        EXPECT_EQ(rowBackend.createdSizes.size(), 1);
        EXPECT_EQ(rowBackend.panel()->frame().size(), row.size);
    }
}

TEST_F(NotchWindowControllerTest, placementFollowsThePreferredScreenAndFallsBackToTheMainScreen)
{
    const ScreenInfo external = plainScreen(QStringLiteral("77"));
    screens.setScreens({notchedScreen(), external});
    settings.setPreferredDisplayID(QStringLiteral("77"));
    window.show();
    EXPECT_EQ(panel().frame().topLeft(), QPointF(2165, -100));
    // The stored display goes away: placement uses the main screen.
    screens.setScreens({notchedScreen()});
    EXPECT_EQ(panel().frame().topLeft(), QPointF(449, 0));
    // No screen at all: the panel stays where it is.
    screens.setScreens({});
    window.show();
    EXPECT_EQ(panel().frame().topLeft(), QPointF(449, 0));
}

TEST_F(NotchWindowControllerTest, pointerEnterAndExitAreReportedOnceEach)
{
    showInteractive();
    // The window system is told where the panel takes the pointer before the pointer comes near:
    // the closed notch only, so a click anywhere else in the panel reaches the window below.
    EXPECT_EQ(panel().pointerArea(), QRectF(211, 0, 192, 32));
    movePointer({449 + 250, 10});
    movePointer({449 + 260, 12});
    movePointer({449 + 270, 20});
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(window.pointerWasOverPanel());
    movePointer({100, 500});
    movePointer({120, 500});
    EXPECT_EQ(exited, 1);
    EXPECT_FALSE(window.pointerWasOverPanel());
    // Where the pointer was last does not move the area.
    EXPECT_EQ(panel().pointerArea(), QRectF(211, 0, 192, 32));
}

TEST_F(NotchWindowControllerTest, pointerAreaFollowsTheBodyWhereverThePointerIs)
{
    showInteractive();
    movePointer({449 + 250, 10});
    ASSERT_EQ(entered, 1);
    // The island opens under the resting pointer: the area grows with the body (4 points around
    // a body taller than 38), and the pointer, still inside, is not reported again.
    window.setInteractiveContentRect(QRectF(47, 0, 520, 350));
    EXPECT_EQ(panel().pointerArea(), QRectF(43, -4, 528, 358));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exited, 0);
    // It closes again while the pointer rests where the open island was (the window system sends
    // nothing more): the last position heard is now outside, which is one exit.
    movePointer({449 + 100, 300});
    EXPECT_EQ(entered, 1);
    window.setInteractiveContentRect(QRectF(211, 0, 192, 32));
    EXPECT_EQ(exited, 1);
    EXPECT_FALSE(window.pointerWasOverPanel());
    // A pointer over other windows is never heard of: nothing changes however it moves.
    movePointer({449 + 100, 600});
    movePointer({10, 10});
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exited, 1);
}

TEST_F(NotchWindowControllerTest, leavingResignsKeyOnlyWithoutAHeldButton)
{
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "button held" : "no button");
        window.show();
        window.setInteractive(true, true);
        window.setInteractiveContentRect(QRectF(211, 0, 192, 32));
        movePointer({449 + 250, 10});
        ASSERT_TRUE(panel().isActivated());
        backend.mouseButtonPressed = held;
        const int exitsBefore = exited;
        movePointer({10, 600});
        EXPECT_EQ(panel().isActivated(), held);
        EXPECT_EQ(exited, exitsBefore + 1);
        backend.mouseButtonPressed = false;
    }
}

TEST_F(NotchWindowControllerTest, turningInteractivityOffInsideClearsThePointerSilently)
{
    showInteractive();
    movePointer({449 + 250, 10});
    ASSERT_TRUE(window.pointerWasOverPanel());
    window.setInteractive(false, false);
    EXPECT_FALSE(window.pointerWasOverPanel());
    EXPECT_EQ(exited, 0);
    EXPECT_EQ(panel().pointerArea(), std::nullopt);
}

TEST_F(NotchWindowControllerTest, unusableRectanglesLetEverythingThrough)
{
    showInteractive();
    const std::optional<QRectF> rects[] = {std::nullopt, QRectF(211, 0, 0, 32), QRectF()};
    for (const auto &rect : rects) {
        window.setInteractiveContentRect(rect);
        EXPECT_EQ(panel().pointerArea(), std::nullopt);
        movePointer({449 + 250, 10});
        EXPECT_FALSE(window.pointerWasOverPanel());
    }
    // Without content there is nothing to hit either.
    panel().setHasContent(false);
    window.setInteractiveContentRect(QRectF(211, 0, 192, 32));
    EXPECT_EQ(panel().pointerArea(), std::nullopt);
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(exited, 0);
}

TEST_F(NotchWindowControllerTest, pointerIsTakenOnlyWhileInteractiveAndVisible)
{
    const QRectF notch(211, 0, 192, 32);
    window.setInteractive(true, false);
    window.show();
    window.setInteractiveContentRect(notch);
    EXPECT_EQ(panel().pointerArea(), notch);
    window.hide();
    EXPECT_EQ(panel().pointerArea(), std::nullopt);
    window.show();
    EXPECT_EQ(panel().pointerArea(), notch);
    window.setInteractive(false, false);
    EXPECT_EQ(panel().pointerArea(), std::nullopt);
    // Nothing runs in the background to follow the pointer.
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(NotchWindowControllerTest, aPanelShowingNothingToPointAtTakesNoPointer)
{
    window.show();
    window.setInteractive(true, false);
    const struct {
        const char *tag;
        std::optional<QRectF> rect;
        std::optional<QRectF> area;
    } rows[] = {
        {"the pill resting above the screen edge", QRectF(267, -44, 80, 24), std::nullopt},
        {"no rectangle reported", std::nullopt, std::nullopt},
        {"an empty body", QRectF(211, 0, 0, 32), std::nullopt},
        {"the closed notch", QRectF(211, 0, 192, 32), QRectF(211, 0, 192, 32)},
        {"sliding back above the edge", QRectF(267, -30, 80, 24), std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        window.setInteractiveContentRect(row.rect);
        EXPECT_EQ(panel().pointerArea(), row.area);
    }
}

TEST_F(NotchWindowControllerTest, keyFocusOnlyWhenAskedForBoth)
{
    window.show();
    window.setInteractive(true, false);
    EXPECT_TRUE(panel().acceptsKey());
    EXPECT_EQ(panel().activationCount, 0);
    window.setInteractive(true, true);
    EXPECT_EQ(panel().activationCount, 1);
    EXPECT_TRUE(panel().isActivated());
    window.setInteractive(false, true);
    EXPECT_FALSE(panel().acceptsKey());
    EXPECT_EQ(panel().activationCount, 1);
}

TEST_F(NotchWindowControllerTest, levelFollowsTheLockState)
{
    lockState.setLockedSilently(true);
    window.show();
    EXPECT_EQ(panel().level(), NotchWindowLevel::lockScreen);
    // The unlock notice arrives while the session still reports locked: stay at the lock level.
    Q_EMIT lockState.screenUnlocked();
    EXPECT_EQ(panel().level(), NotchWindowLevel::lockScreen);
    EXPECT_EQ(settled, 0);
    lockState.unlock();
    EXPECT_EQ(panel().level(), NotchWindowLevel::normal);
    EXPECT_EQ(settled, 1);
    const int fronts = panel().showCount;
    lockState.lock();
    EXPECT_EQ(panel().level(), NotchWindowLevel::lockScreen);
    EXPECT_EQ(panel().showCount, fronts + 1);
    // A hidden panel takes the level on wake but is not ordered in.
    window.hide();
    Q_EMIT lockState.screensDidWake();
    EXPECT_FALSE(panel().isVisible());
}

TEST_F(NotchWindowControllerTest, holdsUtilityInteraction)
{
    window.show();
    window.setInteractive(true, true);
    struct Row {
        const char *tag;
        std::function<void()> set;
        bool holds;
    } rows[] = {
        {"nothing", [] {}, false},
        {"modal window", [this] { backend.modalWindow = true; }, true},
        {"editing text in the key panel", [this] { panel().editingText = true; }, true},
        {"editing text, panel not key", [this] { panel().editingText = true; panel().deactivate(); }, false},
        {"colour panel", [this] { backend.colorPanel = true; }, true},
        {"mouse button down", [this] { backend.mouseButtonPressed = true; }, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        backend.modalWindow = backend.colorPanel = backend.mouseButtonPressed = false;
        panel().editingText = false;
        panel().showAndActivate();
        row.set();
        EXPECT_EQ(window.holdsUtilityInteraction(), row.holds);
    }
}

TEST_F(NotchWindowControllerTest, spaceAndDisplayChanges)
{
    int spaceChanges = 0;
    int displayChanges = 0;
    window.onActiveSpaceChanged = [&] { ++spaceChanges; };
    window.onScreenParametersChanged = [&] { ++displayChanges; };
    window.show();
    window.hide();
    const QPointF before = panel().frame().topLeft();
    screens.switchDesktop();
    EXPECT_EQ(spaceChanges, 0);
    screens.setScreens({plainScreen()});
    EXPECT_EQ(displayChanges, 1);
    EXPECT_EQ(panel().frame().topLeft(), before);  // hidden: not moved
    window.show();
    screens.switchDesktop();
    EXPECT_EQ(spaceChanges, 1);
    screens.setScreens({notchedScreen()});
    EXPECT_EQ(displayChanges, 2);
    EXPECT_EQ(panel().frame().topLeft(), QPointF(449, 0));
}

TEST_F(NotchWindowControllerTest, stepsAsideWhileADesktopBannerLiesAcrossTheFrame)
{
    FakeDesktopTopArea topArea;
    window.setDesktopTopArea(&topArea);
    showInteractive();
    ASSERT_FALSE(panel().isSteppedAside());
    struct Row {
        const char *tag;
        std::optional<QRect> banner;
        bool aside;
    } rows[] = {
        // The frame spans 449 to 1063: GNOME's banner at the top centre, sliding in from above.
        {"a banner at the top centre", QRect(506, 36, 500, 76), true},
        {"a banner still above the screen's edge", QRect(506, -60, 500, 76), true},
        {"a banner at the screen's right", QRect(1100, 36, 400, 76), false},
        {"no banner", std::nullopt, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        topArea.setNotificationBanner(row.banner);
        EXPECT_EQ(panel().isSteppedAside(), row.aside);
        // Still shown as far as the overlay is concerned.
        EXPECT_TRUE(panel().isVisible());
    }
    // A panel made while a banner shows starts aside.
    topArea.setNotificationBanner(QRect(506, 36, 500, 76));
    FakeNotchWindowBackend laterBackend;
    NotchWindowController later(laterBackend, screens, lockState, settings);
    later.setDesktopTopArea(&topArea);
    later.show();
    EXPECT_TRUE(laterBackend.panel()->isSteppedAside());
}
