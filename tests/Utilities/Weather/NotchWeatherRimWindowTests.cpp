#include "NotchWeatherRimItem.h"
#include "NotchWeatherRimWindow.h"
#include "NotchViewRoot.h"
#include "NotchWindow.h"

#include "ManualClock.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

int windowsOfTheRim()
{
    const auto windows = QGuiApplication::topLevelWindows();
    return int(std::count_if(windows.begin(), windows.end(),
                             [](QWindow *window) { return qobject_cast<NotchWeatherRimWindow *>(window); }));
}

// A panel like the notch's: a body at a place inside the window, the rim item over it reaching 36
// points below.
struct RimPanel {
    QQuickWindow panel;
    QQuickItem body;
    NotchWeatherRimItem rim;

    RimPanel()
    {
        panel.setColor(Qt::transparent);
        panel.setFlags(Qt::FramelessWindowHint);
        panel.setGeometry(100, 40, 240, 140);
        body.setParentItem(panel.contentItem());
        body.setPosition(QPointF(70, 0));
        body.setSize(QSizeF(100, 30));
        rim.setParentItem(&body);
        rim.setSize(QSizeF(100, 66));
        rim.setTopRadius(8);
        rim.setBottomRadius(12);
        rim.setPanelStyle(QStringLiteral("pill"));
        rim.setScene(QStringLiteral("unknown"));
    }
    bool showRimWindow()
    {
        return waitUntil([&] { return rim.rimWindow() && rim.rimWindow()->isVisible() && rim.rimWindow()->isExposed(); });
    }
};

} // namespace

// Frames come only while particles show, from the scheduler, and never more than 30 a second.
TEST(NotchWeatherRimWindow, drawsAtMostThirtyFramesASecondWhileParticlesShow)
{
    const struct {
        const char *name;
        NotchWeatherScene scene;
        bool shown;
        int framesInASecond;
    } rows[] = {
        {"rain, shown", NotchWeatherScene::rain, true, 30},
        {"thunderstorm, shown", NotchWeatherScene::thunderstorm, true, 30},
        {"a scene without particles", NotchWeatherScene::unknown, true, 0},
        {"rain, hidden", NotchWeatherScene::rain, false, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ManualClock clock;
        Scheduler scheduler(clock);
        NotchWeatherRimWindow window(scheduler);
        window.setInputs({row.scene, true, 8, 12, NotchPanelStyle::pill});
        window.setRimGeometry(QRectF(10.5, 3, 100, 66));
        if (row.shown) {
            window.show();
            ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
        }
        QCoreApplication::processEvents();
        const int before = window.framesDrawn();
        for (int step = 0; step < 10; ++step) {
            clock.advance(100ms);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(window.framesDrawn() - before, row.framesInASecond);
    }

    // Hidden, the animation stops; shown again it goes on.
    ManualClock clock;
    Scheduler scheduler(clock);
    NotchWeatherRimWindow window(scheduler);
    window.setInputs({NotchWeatherScene::snow, true, 8, 12, NotchPanelStyle::notch});
    window.setRimGeometry(QRectF(0, 0, 100, 66));
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    window.hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(scheduler.pendingCount(), 0);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    const int before = window.framesDrawn();
    clock.advance(1s);
    EXPECT_EQ(window.framesDrawn() - before, 30);
}

// The rim drawn in its own window is the picture the item drew inside the panel, at the same place.
TEST(NotchWeatherRimWindow, looksLikeTheRimDrawnInsideThePanel)
{
    // A scene without particles: they move with the wall clock between the two pictures.
    for (const char *style : {"pill", "notch"}) {
        SCOPED_TRACE(style);
        RimPanel rig;
        rig.rim.setPanelStyle(QString::fromLatin1(style));
        rig.panel.show();
        ASSERT_TRUE(waitUntil([&] { return rig.panel.isExposed(); }));
        const QImage inside = rig.panel.grabWindow();

        rig.rim.setSeparateWindow(true);
        ASSERT_TRUE(rig.showRimWindow());
        NotchWeatherRimWindow *window = rig.rim.rimWindow();
        EXPECT_EQ(window->transientParent(), &rig.panel);
        EXPECT_EQ(window->geometry(), QRect(170, 40, 100, 66));
        QImage composed = rig.panel.grabWindow();
        {
            QPainter painter(&composed);
            painter.drawImage(window->position() - rig.panel.position(), window->render());
        }
        ASSERT_EQ(inside.size(), composed.size());
        int differing = 0;
        int rimPixels = 0;
        for (int y = 0; y < inside.height(); ++y) {
            for (int x = 0; x < inside.width(); ++x) {
                const QRgb a = inside.pixel(x, y);
                const QRgb b = composed.pixel(x, y);
                rimPixels += qAlpha(a) > 0;
                if (std::abs(qRed(a) - qRed(b)) > 3 || std::abs(qGreen(a) - qGreen(b)) > 3 || std::abs(qBlue(a) - qBlue(b)) > 3
                    || std::abs(qAlpha(a) - qAlpha(b)) > 3)
                    ++differing;
            }
        }
        EXPECT_GT(rimPixels, 200);
        EXPECT_EQ(differing, 0);
    }
}

// Under a compositing manager (as this platform has it) the outline is in the panel's own frame,
// with the body it runs along: drawn by the rim's window, it showed a frame behind or ahead of the
// body as the island opened. The window adds the particles alone.
TEST(NotchWeatherRimWindow, leavesTheOutlineToThePanelUnderACompositingManager)
{
    RimPanel rig;
    rig.rim.setSeparateWindow(true);
    rig.panel.show();
    ASSERT_TRUE(rig.showRimWindow());
    NotchWeatherRimWindow *window = rig.rim.rimWindow();
    EXPECT_FALSE(window->isShapedToBody());
    const auto drawn = [](const QImage &picture, const QRect &area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                count += qAlpha(picture.pixel(x, y)) > 0;
        }
        return count;
    };
    // The glow, centred on the outline, half its 2.2 + 4 points past it and a pixel: what the
    // panel's window takes more below the body.
    EXPECT_EQ(rig.rim.outlineReach(), 5);
    // The body's place in the panel, and in the rim's window.
    const QRect body(70, 0, 100, 34);
    EXPECT_GT(drawn(rig.panel.grabWindow(), body), 100);
    EXPECT_EQ(drawn(window->render(), QRect(0, 0, 100, 66)), 0);

    // The body grows: the panel draws the outline at its new size.
    rig.body.setX(40);
    rig.body.setWidth(160);
    rig.rim.setWidth(160);
    QCoreApplication::processEvents();
    const QImage grown = rig.panel.grabWindow();
    EXPECT_GT(drawn(grown, QRect(40, 0, 6, 30)), 10) << "the left side";
    EXPECT_GT(drawn(grown, QRect(194, 0, 6, 30)), 10) << "the right side";

    // Rain: the window draws its drops, the panel still the outline, its glow 2.8 + 4.5 wide.
    rig.rim.setScene(QStringLiteral("rain"));
    EXPECT_EQ(rig.rim.outlineReach(), 5);
    rig.rim.setScene(QStringLiteral("fog"));
    EXPECT_EQ(rig.rim.outlineReach(), 8);
    rig.rim.setScene(QStringLiteral("rain"));
    ASSERT_TRUE(waitUntil([&] { return window->inputs().scene == NotchWeatherScene::rain; }));
    EXPECT_GT(drawn(window->render(), QRect(QPoint(), window->size())), 0);
    EXPECT_GT(drawn(rig.panel.grabWindow(), QRect(40, 0, 160, 34)), 100);
}

// In a Wayland session the rim stays inside the panel, its outline only: no window of its own over
// the body (under Xwayland Mutter would give it the pointer there, and the panel would never hear
// the pointer leave), nothing below the body, and nothing to animate.
TEST(NotchWeatherRim, drawsItsOutlineOnlyInsideThePanelInAWaylandSession)
{
    const QByteArray before = qgetenv("XDG_SESSION_TYPE");
    qputenv("XDG_SESSION_TYPE", "wayland");
    RimPanel rig;
    rig.rim.setScene(QStringLiteral("rain"));
    rig.rim.setSeparateWindow(true);
    rig.panel.show();
    ASSERT_TRUE(waitUntil([&] { return rig.panel.isExposed(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(rig.rim.drawsInOwnWindow());
    EXPECT_FALSE(rig.rim.drawsParticles());
    EXPECT_EQ(rig.rim.outlineReach(), 0);
    EXPECT_FALSE(rig.rim.isAnimating());
    EXPECT_EQ(rig.rim.rimWindow(), nullptr);
    EXPECT_EQ(windowsOfTheRim(), 0);
    const QImage picture = rig.panel.grabWindow();
    // What the panel shows where nothing is drawn.
    const QRgb background = picture.pixel(0, picture.height() - 1);
    int outline = 0;
    int below = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 70; x < 170; ++x) {
            if (picture.pixel(x, y) == background)
                continue;
            // The body spans rows 0 to 29; the rim's glow reaches a few rows past its edge.
            (y < 34 ? outline : below) += 1;
        }
    }
    EXPECT_GT(outline, 100);
    EXPECT_EQ(below, 0);
    if (before.isNull())
        qunsetenv("XDG_SESSION_TYPE");
    else
        qputenv("XDG_SESSION_TYPE", before);
}

// The rim's window keeps to the item's place on the screen and shows only while the item and the
// panel do; it goes with the item.
TEST(NotchWeatherRimWindow, followsTheItemAndThePanel)
{
    auto rig = std::make_unique<RimPanel>();
    rig->rim.setSeparateWindow(true);
    rig->panel.show();
    ASSERT_TRUE(rig->showRimWindow());
    NotchWeatherRimWindow *window = rig->rim.rimWindow();
    EXPECT_EQ(window->geometry(), QRect(170, 40, 100, 66));

    // The body grows and moves down by a fraction of a point; the window covers the rim whole.
    rig->body.setPosition(QPointF(40, 3.5));
    rig->body.setWidth(160);
    rig->rim.setSize(QSizeF(160, 80));
    EXPECT_TRUE(waitUntil([&] { return window->geometry() == QRect(140, 43, 160, 81); }))
        << window->geometry().x() << "," << window->geometry().y() << " " << window->width() << "x" << window->height();
    EXPECT_EQ(window->rimGeometry(), QRectF(140, 43.5, 160, 80));

    rig->panel.setPosition(0, 0);
    EXPECT_TRUE(waitUntil([&] { return rig->panel.position() != QPoint(100, 40) && window->geometry().topLeft() == rig->panel.position() + QPoint(40, 3); }))
        << "panel at " << rig->panel.x() << "," << rig->panel.y() << ", rim at " << window->rimGeometry().x() << ","
        << window->rimGeometry().y() << ", window at " << window->x() << "," << window->y();

    rig->body.setVisible(false);
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    rig->body.setVisible(true);
    EXPECT_TRUE(waitUntil([&] { return window->isVisible(); }));
    rig->panel.hide();
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    rig->panel.show();
    EXPECT_TRUE(waitUntil([&] { return window->isVisible(); }));

    // The scene reaches the window.
    rig->rim.setScene(QStringLiteral("snow"));
    EXPECT_TRUE(waitUntil([&] { return window->inputs().scene == NotchWeatherScene::snow; }));

    EXPECT_EQ(windowsOfTheRim(), 1);
    rig.reset();
    EXPECT_EQ(windowsOfTheRim(), 0);
}

namespace {

// The real notch window around a view whose body carries the rim in a window of its own. The
// window goes first, while the view it shows is still there.
struct NotchRimRig {
    QQmlEngine engine;
    std::unique_ptr<NotchViewRoot> view;
    NotchWindow window{QSizeF(300, 200)};
    QQuickItem *body = nullptr;
    NotchWeatherRimItem *rim = nullptr;

    NotchRimRig()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Brimlet.NotchOverlay
import Brimlet.Utilities.Weather
NotchViewRoot {
    paints: area
    width: 300; height: 200
    Rectangle {
        id: body
        objectName: "body"
        x: 100; width: 100; height: 30; color: "black"
        NotchWeatherRim {
            objectName: "rim"
            width: parent.width; height: 66
            topRadius: 8; bottomRadius: 12; panelStyle: "pill"; scene: "unknown"
            separateWindow: true
        }
    }
    NotchPaintedArea { id: area; anchors.fill: parent; painted: [body] }
}
)", QUrl());
        view.reset(qobject_cast<NotchViewRoot *>(component.create()));
        EXPECT_TRUE(view) << component.errorString().toStdString();
        if (!view)
            return;
        body = view->findChild<QQuickItem *>(QStringLiteral("body"));
        rim = view->findChild<NotchWeatherRimItem *>(QStringLiteral("rim"));
        window.setTopLeft(QPointF(400, 20));
        window.setContent(view.get());
        window.showPanel();
    }
    // Only the rim's own queued calls: no frame is drawn, and the window system's answers wait.
    void deliverRimCalls() { QCoreApplication::sendPostedEvents(rim, QEvent::MetaCall); }
    void presentFrame()
    {
        Q_EMIT window.afterSynchronizing();
        Q_EMIT window.frameSwapped();
    }
};

} // namespace

// The rim keeps the outline of the frame the notch window has presented, at that frame's place on
// the screen. The window widens as the body starts to grow, moving its content back by as much,
// and hears of its own new position only later: the rim stays where the frame is. The render
// thread syncs the next frame right after it swaps one: a place read after the swap is that next
// frame's. And the window moving an edge draws nothing: the rim keeps the frame it has.
TEST(NotchWeatherRimWindow, keepsTheOutlineTheNotchWindowPresented)
{
    NotchRimRig rig;
    ASSERT_TRUE(rig.view && rig.body && rig.rim);
    ASSERT_TRUE(waitUntil([&] { return rig.rim->rimWindow() && rig.rim->rimWindow()->isVisible(); }));
    NotchWeatherRimWindow *window = rig.rim->rimWindow();
    ASSERT_TRUE(waitUntil([&] { return window->rimGeometry() == QRectF(500, 20, 100, 66); }))
        << window->rimGeometry().x() << "," << window->rimGeometry().y() << " " << window->rimGeometry().width();
    ASSERT_TRUE(waitUntil([&] { return rig.window.position() == QPoint(400, 20) + rig.window.extent().topLeft(); }));
    const int restingInset = rig.window.frameInset();
    rig.deliverRimCalls();

    // The body starts to grow: the window widens to the left at once, its content moved back.
    rig.presentFrame();
    rig.body->setX(50);
    rig.body->setWidth(200);
    ASSERT_LT(rig.window.frameInset(), restingInset);
    rig.deliverRimCalls();
    EXPECT_EQ(window->rimGeometry(), QRectF(500, 20, 100, 66));

    // That frame is synced, then the next one before the rim hears of the swap.
    Q_EMIT rig.window.afterSynchronizing();
    Q_EMIT rig.window.frameSwapped();
    rig.body->setX(40);
    rig.body->setWidth(220);
    Q_EMIT rig.window.afterSynchronizing();
    rig.deliverRimCalls();
    EXPECT_EQ(window->rimGeometry(), QRectF(450, 20, 200, 66));

    // The window moves its edge further; no frame comes: the rim keeps the one presented.
    Q_EMIT rig.window.xChanged(rig.window.x());
    rig.deliverRimCalls();
    EXPECT_EQ(window->rimGeometry(), QRectF(450, 20, 200, 66));

    Q_EMIT rig.window.frameSwapped();
    rig.deliverRimCalls();
    EXPECT_EQ(window->rimGeometry(), QRectF(440, 20, 220, 66));
    EXPECT_EQ(window->geometry(), QRect(440, 20, 220, 66));
}

// Without a compositing manager the window shows only the band of the rim over the body: not the
// body's middle, where the panel's own content shows, nor the particles' space below the body,
// which the panel, shaped to the body, never showed either.
TEST(NotchWeatherRimWindow, shapedToTheRimOverTheBody)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    NotchWeatherRimWindow window(scheduler);
    window.setInputs({NotchWeatherScene::rain, true, 6, 12, NotchPanelStyle::pill});
    window.setRimGeometry(QRectF(0, 0, 200, 76));  // a body 200 x 40
    EXPECT_TRUE(window.mask().isEmpty());
    window.setShapedToBody(true);
    const QRegion shape = window.mask();
    const struct {
        QPoint point;
        bool shown;
    } rows[] = {
        {{100, 37}, true},   // on the bottom line
        {{3, 20}, true},     // on the left side
        {{196, 20}, true},   // on the right side
        {{100, 20}, false},  // the body's middle
        {{100, 2}, false},   // along the top, where no rim runs
        {{100, 50}, false},  // below the body
    };
    for (const auto &row : rows)
        EXPECT_EQ(shape.contains(row.point), row.shown) << row.point.x() << "," << row.point.y();
    window.setShapedToBody(false);
    EXPECT_TRUE(window.mask().isEmpty());
}

// Between frames the window draws again only where the particles were and are, over the strokes it
// keeps; what it shows is still the whole rim of that moment, through a lightning flash too.
TEST(NotchWeatherRimWindow, redrawsOnlyWhereParticlesMoveYetShowsTheWholeRim)
{
    const struct {
        const char *name;
        NotchWeatherRim::Inputs inputs;
        bool partial;  // frames draw less than the window
    } rows[] = {
        {"rain on the notch", {NotchWeatherScene::rain, true, 8, 12, NotchPanelStyle::notch}, true},
        {"snow on the pill", {NotchWeatherScene::snow, true, 6, 12, NotchPanelStyle::pill}, true},
        {"thunderstorm on the pill", {NotchWeatherScene::thunderstorm, true, 6, 12, NotchPanelStyle::pill}, true},
        {"clear day: the glint runs along the whole rim", {NotchWeatherScene::clear, true, 8, 12, NotchPanelStyle::notch}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ManualClock clock;
        Scheduler scheduler(clock);
        NotchWeatherRimWindow window(scheduler);
        window.setInputs(row.inputs);
        window.setRimGeometry(QRectF(10.5, 3, 160, 72));
        // With the strokes, as without a compositing manager.
        window.setShapedToBody(true);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
        QCoreApplication::processEvents();
        const QRect whole(QPoint(), window.size());
        int partialFrames = 0;
        int flashes = 0;
        // Nine seconds: one lightning cycle and a bit.
        for (int frame = 0; frame < 270; ++frame) {
            const int before = window.framesDrawn();
            clock.advance(NotchWeatherRimWindow::frameInterval);
            ASSERT_EQ(window.framesDrawn(), before + 1);
            const bool partial = window.lastDrawnArea() != whole;
            partialFrames += partial;
            const bool flash = row.inputs.scene == NotchWeatherScene::thunderstorm
                && NotchWeatherRim::lightningStrength(NotchWeatherRim::frameTime(clock.wallNow())) > 0;
            flashes += flash;
            EXPECT_FALSE(flash && partial) << "a flash lights the whole rim";
            // Every few frames, and from the first flash on, the picture shown is the rim drawn whole.
            if (frame % 15 == 0 || flashes > 0 || !partial) {
                // The window's buffer as the screen shows it, over black.
                const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
                QImage expected(window.size(), QImage::Format_RGB32);
                expected.fill(Qt::black);
                QPainter(&expected).drawImage(0, 0, window.render());
                ASSERT_EQ(shown.size(), expected.size());
                int differing = 0;
                for (int y = 0; y < shown.height(); ++y) {
                    for (int x = 0; x < shown.width(); ++x) {
                        const QRgb a = shown.pixel(x, y);
                        const QRgb b = expected.pixel(x, y);
                        // Blending in two steps rounds a little differently.
                        differing += std::abs(qRed(a) - qRed(b)) > 4 || std::abs(qGreen(a) - qGreen(b)) > 4
                            || std::abs(qBlue(a) - qBlue(b)) > 4;
                    }
                }
                ASSERT_EQ(differing, 0) << "frame " << frame;
            }
            if (partial) {
                const QRect drawn = window.lastDrawnArea();
                EXPECT_LT(drawn.width() * drawn.height() * 10, whole.width() * whole.height() * 8) << "frame " << frame;
            }
        }
        if (row.partial)
            EXPECT_GT(partialFrames, 250);
        else
            EXPECT_EQ(partialFrames, 0);
        if (row.inputs.scene == NotchWeatherScene::thunderstorm) {
            EXPECT_GT(flashes, 3);
        }
    }
}
