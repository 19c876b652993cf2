#include "PopupConfinement.h"
#include "QmlHarness.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A window larger than what it shows: the island at (200, 100), 400 x 300, its pickers near its
// bottom and a tooltip near its right edge; a button outside the island with its own tooltip.
const QByteArray panel = R"qml(
Item {
    id: root
    property alias menu: menu
    property alias combo: combo
    readonly property var sharedTip: island.ToolTip.toolTip
    Item {
        id: island
        objectName: "island"
        x: 200; y: 100; width: 400; height: 300
        readonly property bool confinesPopups: true
        Connections {
            target: island.ToolTip.toolTip
            function onAboutToShow() { PopupConfinement.confine(island.ToolTip.toolTip) }
        }
        Button {
            id: button
            objectName: "menuButton"
            x: 20; y: 262; width: 120; height: 26
            text: "Hanafi (2x)"
            onClicked: {
                PopupConfinement.confine(menu)
                menu.popup(button, 0, button.height)
            }
            Menu {
                id: menu
                Repeater {
                    model: ["Mute (Silent)", "Chime", "Adhan", "Bell", "Soft"]
                    MenuItem { required property string modelData; objectName: "entry-" + modelData; text: modelData }
                }
            }
        }
        ComboBox {
            id: combo
            objectName: "combo"
            x: 200; y: 262; width: 150
            model: ["One", "Two", "Three", "Four", "Five", "Six"]
            Connections {
                target: combo.popup
                function onAboutToShow() { PopupConfinement.confine(combo.popup) }
            }
        }
        Button {
            objectName: "edgeTip"
            x: 360; y: 10; width: 30; height: 20
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: "A tooltip whose text is longer than the room to the island's edge"
        }
    }
    Button {
        objectName: "outsideTip"
        x: 20; y: 600; width: 30; height: 20
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.text: "Outside"
    }
}
)qml";

// A view whose button shows a tooltip after a delay, loaded by a Loader as the island's pages are.
const QByteArray unloadedView = R"qml(
Item {
    id: root
    property alias loader: loader
    readonly property var sharedTip: root.ToolTip.toolTip
    Component.onCompleted: PopupConfinement.closeWithoutWindow(root.ToolTip.toolTip)
    Loader {
        id: loader
        width: 200; height: 100
        sourceComponent: Button {
            objectName: "slowTip"
            width: 100; height: 40
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.delay: 600000
            ToolTip.text: "Later"
        }
    }
}
)qml";

QRectF sceneRect(QObject *popup)
{
    auto *item = popup->property("contentItem").value<QQuickItem *>();
    auto *popupItem = item ? item->parentItem() : nullptr;
    if (!popupItem)
        return {};
    return popupItem->mapRectToScene(QRectF(0, 0, popupItem->width(), popupItem->height()));
}

bool opened(QObject *popup)
{
    return popup->property("opened").toBool();
}

} // namespace

TEST(PopupConfinement, marginsKeepAPopupInsideTheArea)
{
    const struct { const char *tag; QRectF area; QSizeF window; QMarginsF margins; } rows[] = {
        {"inside", QRectF(200, 100, 400, 300), QSizeF(800, 900), QMarginsF(208, 108, 208, 508)},
        {"at the window's edges", QRectF(0, 0, 800, 900), QSizeF(800, 900), QMarginsF(8, 8, 8, 8)},
        {"past the window's edges", QRectF(-20, -20, 840, 940), QSizeF(800, 900), QMarginsF(0, 0, 0, 0)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(PopupConfinement::marginsWithin(row.area, row.window), row.margins);
    }
}

// A menu and a drop-down list opened near the island's bottom open inside it and their entries are
// clicked there; tooltips stay inside it too, and one outside keeps its own
// margins.
TEST(PopupConfinement, menusListsAndTooltipsOpenInsideTheIsland)
{
    QmlHarness harness;
    QQuickItem *root = harness.load(panel, {}, {800, 900});
    ASSERT_TRUE(root) << harness.errors().toStdString();
    const QRectF island(200, 100, 400, 300);

    QObject *menu = root->property("menu").value<QObject *>();
    ASSERT_NE(menu, nullptr);
    harness.click(harness.find("menuButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened(menu); }, 5000));
    const QRectF menuRect = sceneRect(menu);
    EXPECT_TRUE(island.contains(menuRect)) << "menu at " << menuRect.y() << " to " << menuRect.bottom();
    QQuickItem *entry = QmlHarness::findIn(menu->property("contentItem").value<QQuickItem *>(), u"entry-Mute (Silent)"_s);
    ASSERT_NE(entry, nullptr);
    harness.click(entry);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 5000)) << "the entry took the click";

    auto *combo = root->property("combo").value<QObject *>();
    QObject *list = combo->property("popup").value<QObject *>();
    ASSERT_NE(list, nullptr);
    harness.click(harness.find("combo"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened(list); }, 5000));
    EXPECT_TRUE(island.contains(sceneRect(list)));
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->property("visible").toBool(); }, 5000));

    QQuickItem *edge = harness.find("edgeTip");
    ASSERT_NE(edge, nullptr);
    QObject *shared = root->property("sharedTip").value<QObject *>();
    ASSERT_NE(shared, nullptr);
    QTest::mouseMove(&harness.window(), edge->mapToScene({15, 10}).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened(shared); }, 5000));
    EXPECT_TRUE(island.contains(sceneRect(shared))) << "tooltip at " << sceneRect(shared).x() << " to " << sceneRect(shared).right();

    QTest::mouseMove(&harness.window(), QPoint(700, 850));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shared->property("visible").toBool(); }, 5000));
    QQuickItem *outside = harness.find("outsideTip");
    QTest::mouseMove(&harness.window(), outside->mapToScene({15, 10}).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened(shared) && shared->property("text").toString() == u"Outside"_s; }, 5000));
    EXPECT_LT(shared->property("topMargin").toReal(), 100) << "outside the island its own margins hold";
}

// A view unloaded while the pointer rests on one of its buttons stops its bindings, so "hovered"
// never turns false: the shared tooltip, still waiting out its delay, would open in no window.
TEST(PopupConfinement, aTooltipWaitingOutItsDelayClosesWhenItsViewIsUnloaded)
{
    QmlHarness harness;
    QQuickItem *root = harness.load(unloadedView, {}, {400, 300});
    ASSERT_TRUE(root) << harness.errors().toStdString();
    QObject *shared = root->property("sharedTip").value<QObject *>();
    ASSERT_NE(shared, nullptr);
    QQuickItem *button = harness.find("slowTip");
    ASSERT_NE(button, nullptr);
    QTest::mouseMove(&harness.window(), button->mapToScene({50, 20}).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->property("hovered").toBool(); }, 5000));
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_FALSE(dispatcher->registeredTimers(shared).isEmpty()) << "the tooltip waits out its delay";

    root->property("loader").value<QObject *>()->setProperty("active", false);
    EXPECT_TRUE(dispatcher->registeredTimers(shared).isEmpty()) << "the delay still runs with no window to open in";
    EXPECT_FALSE(shared->property("visible").toBool());
}
