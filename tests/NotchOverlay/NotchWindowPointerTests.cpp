#include "NotchViewRoot.h"
#include "NotchWindow.h"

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

// The real notch window around a view with a body, its painted area and a hover handler (the
// view's own, which grows the body and starts the hover's wait), hearing what the controller hears.
// The window goes first, while the view it shows is still there.
struct PointerRig {
    QQmlEngine engine;
    std::unique_ptr<NotchViewRoot> view;
    std::vector<std::optional<QPointF>> heard;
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
        window.onPointerEvent = [this](std::optional<QPointF> position) { heard.push_back(position); };
        window.setContent(view.get());
        window.showPanel();
        waitUntil([&] { return window.isExposed(); });
    }

    // Window coordinates of a point of the panel's frame.
    QPointF local(QPointF frame) const { return frame - QPointF(window.frameInset(), 0); }
    void send(QEvent &event) { QCoreApplication::sendEvent(&window, &event); }
    bool hovered() const { return view->property("hovered").toBool(); }
};

} // namespace

// Xwayland sends an enter when the window maps or grows under the place where it last saw the
// pointer, long after the pointer has gone on over a Wayland window; only motion comes from the
// pointer itself. And a window taken off the screen hears nothing of the pointer leaving it.
TEST(NotchWindowPointer, anEnterAloneIsNoPointerAndAWindowOffTheScreenIsHoveredByNone)
{
    PointerRig rig;
    ASSERT_TRUE(rig.view);
    const QPointF inside = rig.local({150, 20});
    QEnterEvent enter(inside, inside, rig.window.mapToGlobal(inside));
    rig.send(enter);
    EXPECT_TRUE(rig.heard.empty());
    EXPECT_FALSE(rig.hovered());

    const QPointF moved = rig.local({151, 20});
    QMouseEvent move(QEvent::MouseMove, moved, moved, rig.window.mapToGlobal(moved), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    rig.send(move);
    ASSERT_EQ(rig.heard.size(), 1u);
    EXPECT_EQ(rig.heard.back(), std::optional<QPointF>(QPointF(151, 20)));
    EXPECT_TRUE(rig.hovered());

    // Out of the way of a banner: the pointer over the window is gone with it.
    rig.window.setSteppedAside(true);
    ASSERT_FALSE(rig.heard.empty());
    EXPECT_EQ(rig.heard.back(), std::nullopt);
    EXPECT_FALSE(rig.hovered());
    rig.heard.clear();
    rig.window.setSteppedAside(false);
    waitUntil([&] { return rig.window.isExposed(); });
    QEnterEvent again(inside, inside, rig.window.mapToGlobal(inside));
    rig.send(again);
    EXPECT_TRUE(rig.heard.empty());
    EXPECT_FALSE(rig.hovered());
}
