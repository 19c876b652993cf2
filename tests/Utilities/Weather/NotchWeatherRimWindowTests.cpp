#include "NotchWeatherRimItem.h"
#include "NotchWeatherRimWindow.h"

#include "ManualClock.h"
#include "Scheduler.h"
#include "TestWait.h"

#include <QGuiApplication>
#include <QPainter>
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
