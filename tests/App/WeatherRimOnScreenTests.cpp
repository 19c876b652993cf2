#include "BrimletSettings.h"
#include "CompositingProbe.h"
#include "DefaultsStore.h"
#include "FakeLockStateSource.h"
#include "ManualClock.h"
#include "NotchOverlayController.h"
#include "NotchWeatherRimSource.h"
#include "NotchWeatherRimWindow.h"
#include "NotchWindow.h"
#include "QuickNotchWindowBackend.h"
#include "QtScreenCatalog.h"
#include "SystemNotchOverlay.h"
#include "TestWait.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QRegion>
#include <QSignalSpy>

#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

class RainSource : public NotchWeatherRimSource {
public:
    QString sceneName() const override { return u"rain"_s; }
    bool isDay() const override { return true; }
    QUrl rimComponent() const override { return QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Weather/NotchWeatherRimView.qml"_s); }
};

template <typename T>
T *shownWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (auto *found = qobject_cast<T *>(window); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// The root window's children from the bottom of the stack to the top.
QList<quint32> stackingOrder()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    QList<quint32> order;
    if (!tree)
        return order;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        order.append(children[i]);
    std::free(tree);
    return order;
}

// A window's shape of the given kind (bounding or input), in its own coordinates.
QRegion shapeRegion(QWindow *window, int kind)
{
    Display *display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
    int count = 0;
    int ordering = 0;
    QRegion region;
    XRectangle *rectangles = XShapeGetRectangles(display, Window(window->winId()), kind, &count, &ordering);
    for (int i = 0; i < count; ++i)
        region += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    if (rectangles)
        XFree(rectangles);
    return region;
}

} // namespace

// The weather rim over the real notch panel on an X server without a compositing manager: a window
// of its own just above the panel, that takes no pointer, shaped to the rim over the body, and that
// stays just above the panel when another window comes up and the panel is raised again; its rain
// shows once a compositing manager starts.
TEST(WeatherRimOnScreen, rimWindowStaysJustAboveThePanel)
{
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s) << "run under the Xvfb script";
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeLockStateSource lockState;
    QtScreenCatalog screens;
    SystemNotchOverlay overlay{settings, screens, lockState, scheduler};
    overlay.startNotificationGlow(defaults);  // makes the root view's model
    RainSource rain;
    overlay.setWeatherRimSource(&rain);
    settings.setNotchWeatherEnabled(true);
    overlay.controller().updateRestingStateVisibility();
    overlay.controller().ensureWindowVisibleForGlow();

    QQuickWindow *panel = nullptr;
    NotchWeatherRimWindow *rim = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(50ms);
        panel = shownWindow<QQuickWindow>();
        rim = shownWindow<NotchWeatherRimWindow>();
        return panel && rim && rim->isExposed();
    })) << "panel " << (panel ? "shown" : "none") << ", rim " << (rim ? "shown" : "none");
    EXPECT_EQ(rim->transientParent(), panel);
    // Small: the rim's place, not the panel's frame.
    auto *notch = dynamic_cast<NotchWindow *>(panel);
    ASSERT_NE(notch, nullptr);
    EXPECT_LT(rim->width() * rim->height() * 10, notch->frame().width() * notch->frame().height());
    // The panel covers the body, not the rain band below it, which the rim's window draws.
    EXPECT_LE(panel->geometry().bottom(), rim->geometry().bottom() - 30);
    EXPECT_TRUE(rim->isShapedToBody());
    EXPECT_FALSE(shapeRegion(rim, ShapeBounding).isEmpty());
    // No pixel of the rim takes the pointer, and its input shape has a rectangle: Mutter reads one
    // without any as no shape at all.
    const QRegion input = shapeRegion(rim, ShapeInput);
    EXPECT_FALSE(input.isEmpty());
    EXPECT_TRUE(input.intersected(QRect(QPoint(), rim->size())).isEmpty());

    const auto justAbove = [&] {
        const QList<quint32> order = stackingOrder();
        const qsizetype below = order.indexOf(quint32(panel->winId()));
        return below >= 0 && order.value(below + 1) == quint32(rim->winId());
    };
    EXPECT_TRUE(waitUntil(justAbove));

    // Another window comes up over both: the panel rises again, and the rim with it.
    QWindow other;
    other.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    other.setGeometry(panel->geometry().adjusted(10, 0, -10, -10));
    other.show();
    EXPECT_TRUE(waitUntil([&] {
        const QList<quint32> order = stackingOrder();
        return justAbove() && order.indexOf(quint32(other.winId())) < order.indexOf(quint32(panel->winId()));
    }));

    // A compositing manager that starts while the rim shows: the rain below the body shows from
    // then on, the window no longer cut to the band over the body; and cut again once it ends.
    QProcess compositor;
    compositor.start(u"xcompmgr"_s, {});
    ASSERT_TRUE(compositor.waitForStarted());
    EXPECT_TRUE(waitUntil([&] { return !rim->isShapedToBody(); }, 30000)) << "the rain waits for a later show";
    EXPECT_TRUE(rim->mask().isEmpty());
    compositor.terminate();
    compositor.waitForFinished(10000);
    EXPECT_TRUE(waitUntil([&] { return rim->isShapedToBody(); }, 30000));
    EXPECT_FALSE(rim->mask().isEmpty());

    settings.setNotchWeatherEnabled(false);
    overlay.controller().updateRestingStateVisibility();
    EXPECT_TRUE(waitUntil([&] {
        clock.advance(50ms);
        return !shownWindow<NotchWeatherRimWindow>();
    }));
    overlay.setWeatherRimSource(nullptr);
}

// A compositing manager's end is told even when the probe was asked after the manager had gone but
// before the X server's notice was read: the question once took the answer for itself, and the
// notice then found nothing changed (the rim stayed unshaped, its outline in a panel whose
// translucency nothing blended).
TEST(WeatherRimOnScreen, compositingManagerEndIsToldAfterAQuestion)
{
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s) << "run under the Xvfb script";
    CompositingProbe &probe = CompositingProbe::shared();
    QProcess compositor;
    compositor.start(u"xcompmgr"_s, {});
    ASSERT_TRUE(compositor.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return probe.hasCompositingManager(); }, 30000));

    // The manager's selection as the X server has it, asked on a connection of the test's own.
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom selection = XInternAtom(display, ("_NET_WM_CM_S" + std::to_string(DefaultScreen(display))).c_str(), False);
    QSignalSpy told(&probe, &CompositingProbe::compositingManagerChanged);
    compositor.terminate();
    ASSERT_TRUE(compositor.waitForFinished(10000));
    // No event of this thread is read meanwhile: the probe's notice waits.
    bool gone = false;
    for (int question = 0; question < 100000 && !gone; ++question)
        gone = XGetSelectionOwner(display, selection) == None;
    XCloseDisplay(display);
    ASSERT_TRUE(gone);
    probe.hasCompositingManager();
    EXPECT_TRUE(waitUntil([&] { return told.count() > 0; }, 30000));
    EXPECT_FALSE(probe.hasCompositingManager());
}
