#include "BrimletSettings.h"
#include "DefaultsStore.h"
#include "FakeLockStateSource.h"
#include "FakeSleepInhibitor.h"
#include "IslandOverlayState.h"
#include "IslandRuntime.h"
#include "IslandSectionPreferences.h"
#include "IslandViewComponents.h"
#include "LogCapture.h"
#include "FocusAwakeStore.h"
#include "ManualClock.h"
#include "NotchOverlayController.h"
#include "QtScreenCatalog.h"
#include "SystemNotchOverlay.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

QQuickItem *findInWindows(const char *name)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (!quick || !quick->isVisible())
            continue;
        if (auto *item = quick->findChild<QQuickItem *>(QString::fromLatin1(name)))
            return item;
    }
    return nullptr;
}

// The real notch overlay with the island's stores, as the application wires them; open() presents
// the island and waits on the manual clock for the named item.
struct IslandOnScreenRig {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeLockStateSource lockState;
    QtScreenCatalog screens;
    SystemNotchOverlay overlay{settings, screens, lockState, scheduler};
    FakeSleepInhibitor inhibitor;
    IslandSectionPreferences preferences{defaults};
    FocusAwakeStore utilities{scheduler, inhibitor};
    IslandRuntime runtime{preferences, utilities};
    IslandOverlayState state{runtime};
    IslandViewComponents views;

    IslandOnScreenRig()
    {
        overlay.startNotificationGlow(defaults);
        IslandSectionPreferences::setShared(&preferences);
        FocusAwakeStore::setShared(&utilities);
        IslandRuntime::setShared(&runtime);
        overlay.controller().setUtilityIsland(&state);
        overlay.setIslandSources(&views, nullptr);
    }
    ~IslandOnScreenRig()
    {
        overlay.controller().setUtilityIsland(nullptr);
        overlay.setIslandSources(nullptr, nullptr);
        IslandRuntime::setShared(nullptr);
        FocusAwakeStore::setShared(nullptr);
        IslandSectionPreferences::setShared(nullptr);
    }
    // The overlay's choreography runs on the manual clock; the island itself is built on Qt's
    // loader thread and between the window's frames, so its loader is waited for in real time.
    QQuickItem *open(const char *name)
    {
        overlay.controller().presentUtilities(true);
        // The window is mapped once the body, coming down into view, paints in it; the open island's
        // loader builds it asynchronously.
        const auto built = [] {
            QQuickItem *loader = findInWindows("utilityIsland");
            return loader && loader->property("status").toInt() == 1 /* Loader.Ready */;
        };
        waitUntil([&] {
            clock.advance(50ms);
            return built() && findInWindows(name);
        });
        return findInWindows(name);
    }
};

} // namespace

// The real notch window on an X server: opening the island through the overlay controller shows
// the island's main section in the panel, and the panel takes the island's size, without a word
// on the terminal.
TEST(IslandOnScreen, overlayControllerOpensTheIslandContent)
{
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s) << "run under the Xvfb script";
    const LogCapture log;
    IslandOnScreenRig rig;
    auto &overlay = rig.overlay;
    QQuickItem *home = rig.open("homeSection");
    ASSERT_TRUE(home) << "phase " << qPrintable(overlay.controller().phaseName()) << ", windows "
                      << QGuiApplication::topLevelWindows().size() << ", utilities "
                      << (findInWindows("utilityIsland") ? "loader" : "none") << ", body "
                      << (findInWindows("body") ? "yes" : "no");
    EXPECT_TRUE(home->isVisible());
    EXPECT_EQ(findInWindows("frameTitle")->property("text"), u"Controls"_s);
    EXPECT_TRUE(rig.runtime.visibleOwners().contains(u"island"_s));
    EXPECT_EQ(overlay.controller().utilityPanelWidth(), 520);
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(u"Binding loop"_s)) << line.toStdString();
    // The panel follows the measured content rather than the controller's starting height.
    const qreal height = overlay.controller().utilityPanelHeight();
    EXPECT_GE(height, 180);
    EXPECT_LT(height, 350);

    rig.runtime.setShowingGallery(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(findInWindows("toolGrid"));
    EXPECT_EQ(overlay.controller().utilityPanelWidth(), 500);

    overlay.controller().dismissUtilities();
    for (int turn = 0; turn < 40 && overlay.controller().phase() != NotchOverlayController::Phase::closed; ++turn) {
        rig.clock.advance(100ms);
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(rig.runtime.visibleOwners().contains(u"island"_s));
}

// The island asked for again as a short lock ends, while the panel the lock closed is still
// closing: it opens again and stays on screen (the end of that closing hid the window).
TEST(IslandOnScreen, theIslandAskedForAsAShortLockEndsComesBack)
{
    IslandOnScreenRig rig;
    NotchOverlayController &controller = rig.overlay.controller();
    ASSERT_TRUE(rig.open("islandFrame"));
    auto *window = dynamic_cast<QQuickWindow *>(controller.windowController()->panel());
    ASSERT_TRUE(window);
    rig.lockState.lock();
    rig.clock.advance(300ms);
    rig.lockState.unlock();
    ASSERT_EQ(controller.phase(), NotchOverlayController::Phase::collapsing);
    controller.presentUtilities(false);
    rig.clock.advance(1s);
    EXPECT_EQ(controller.phase(), NotchOverlayController::Phase::utilities);
    EXPECT_TRUE(waitUntil([&] {
        QQuickItem *frame = findInWindows("islandFrame");
        return frame && frame->isVisible() && window->isExposed();
    })) << "the island is on screen";
}

// Opened from the menu the panel takes the keyboard: Escape closes it without a click inside first.
TEST(IslandOnScreen, escapeClosesTheIslandOpenedFromTheMenu)
{
    IslandOnScreenRig rig;
    auto &overlay = rig.overlay;
    QQuickItem *frame = rig.open("islandFrame");
    ASSERT_TRUE(frame);
    QQuickWindow *panel = frame->window();
    // The X server answers the activation in its own time.
    EXPECT_TRUE(waitUntil([&] { return panel->isActive() && frame->hasActiveFocus(); }))
        << "active " << panel->isActive() << ", focus item "
        << (panel->activeFocusItem() ? qPrintable(panel->activeFocusItem()->objectName()) : "none");

    QTest::keyClick(panel, Qt::Key_Escape);
    for (int turn = 0; turn < 40 && overlay.controller().phase() != NotchOverlayController::Phase::closed; ++turn) {
        rig.clock.advance(100ms);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(overlay.controller().phase(), NotchOverlayController::Phase::closed);
}
