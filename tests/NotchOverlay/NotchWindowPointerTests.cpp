#include "NotchViewRoot.h"
#include "NotchWindow.h"
#include "PointerCrossings.h"

#include "TestWait.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Crossings as Xwayland reports them, set by the test.
class FakePointerCrossings : public PointerCrossings {
public:
    bool enterIsPointers(QWindow *) const override { return pointersEnter; }
    bool leavingMayGoUnheard(QWindow *) const override { return unheard; }
    bool pointersEnter = true;
    bool unheard = false;
};

// The real notch window around a view with a body, its painted area and a hover handler (the
// view's own, which grows the body and starts the hover's wait), hearing what the controller hears.
// The window goes first, while the view it shows is still there.
struct PointerRig {
    QQmlEngine engine;
    std::unique_ptr<NotchViewRoot> view;
    std::vector<std::optional<QPointF>> heard;
    FakePointerCrossings crossings;
    NotchWindow window{QSizeF(300, 200)};

    PointerRig()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Brimlet.NotchOverlay
NotchViewRoot {
    paints: area
    property bool hovered: hover.hovered
    width: 300; height: 200
    Rectangle { id: body; x: 50; width: 200; height: 40; color: "black" }
    HoverHandler { id: hover }
    NotchPaintedArea { id: area; anchors.fill: parent; painted: [body] }
}
)", QUrl());
        view.reset(qobject_cast<NotchViewRoot *>(component.create()));
        EXPECT_TRUE(view) << component.errorString().toStdString();
        window.setPointerCrossings(crossings);
        window.onPointerEvent = [this](std::optional<QPointF> position) { heard.push_back(position); };
        window.setContent(view.get());
        window.showPanel();
        waitUntil([&] { return window.isExposed(); });
    }

    // Window coordinates of a point of the panel's frame.
    QPointF local(QPointF frame) const { return frame - QPointF(window.frameInset(), 0); }
    void enter(QPointF frame)
    {
        const QPointF at = local(frame);
        QEnterEvent event(at, at, window.mapToGlobal(at));
        QCoreApplication::sendEvent(&window, &event);
    }
    bool hovered() const { return view->property("hovered").toBool(); }
};

} // namespace

// Xwayland sends an enter when the window maps or grows under the place where it last saw the
// pointer, long after the pointer went on over a Wayland window: such an enter hovers nothing
// until the pointer itself moves there, even to the very place the enter named.
TEST(NotchWindowPointer, anEnterTheWindowSystemMadeUpHoversNothingUntilThePointerComes)
{
    PointerRig rig;
    ASSERT_TRUE(rig.view);
    rig.crossings.pointersEnter = false;
    rig.enter({150, 20});
    EXPECT_TRUE(rig.heard.empty());
    EXPECT_FALSE(rig.hovered());

    rig.crossings.pointersEnter = true;
    Q_EMIT rig.crossings.pointerArrived(&rig.window, rig.local({150, 20}));
    ASSERT_EQ(rig.heard.size(), 1u);
    EXPECT_EQ(rig.heard.back(), std::optional<QPointF>(QPointF(150, 20)));
    EXPECT_TRUE(rig.hovered());

    // The pointer's own enter counts at once, as on X11.
    PointerRig x11;
    ASSERT_TRUE(x11.view);
    x11.enter({150, 20});
    ASSERT_EQ(x11.heard.size(), 1u);
    EXPECT_EQ(x11.heard.back(), std::optional<QPointF>(QPointF(150, 20)));
    EXPECT_TRUE(x11.hovered());
}

// A window taken off the screen (out of the way of a banner) hears nothing of the pointer leaving:
// nothing hovers it any longer, and coming back under the old place hovers nothing either.
TEST(NotchWindowPointer, aWindowSteppedAsideIsHoveredByNone)
{
    PointerRig rig;
    ASSERT_TRUE(rig.view);
    rig.enter({150, 20});
    ASSERT_TRUE(rig.hovered());
    rig.window.setSteppedAside(true);
    ASSERT_FALSE(rig.heard.empty());
    EXPECT_EQ(rig.heard.back(), std::nullopt);
    EXPECT_FALSE(rig.hovered());

    rig.heard.clear();
    rig.window.setSteppedAside(false);
    waitUntil([&] { return rig.window.isExposed(); });
    rig.crossings.pointersEnter = false;
    rig.enter({150, 20});
    EXPECT_TRUE(rig.heard.empty());
    EXPECT_FALSE(rig.hovered());
}
