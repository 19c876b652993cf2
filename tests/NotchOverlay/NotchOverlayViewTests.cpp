#include "FakeDesktopTopArea.h"
#include "FakeUtilityIslandState.h"
#include "NotchOverlayController.h"
#include "NotchOverlayViewModel.h"
#include "NotchWindow.h"
#include "NotchWindowRig.h"
#include "NotificationGlowManager.h"
#include "QuickNotchWindowBackend.h"
#include "FakeNotificationWatcher.h"
#include "TestScreens.h"

#include <QAnimationDriver>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The overlay view in QML over the real controller and view model, on the given screen.
struct OverlayViewRig : NotchWindowRig {
    NotchOverlayController overlay{window, scheduler, settings, screens, lockState};
    FakeNotificationWatcher watcher;
    NotificationGlowManager glow{scheduler, defaults, watcher};
    NotchOverlayViewModel model{overlay, glow, settings, lockState, scheduler};
    QQmlEngine engine;

    explicit OverlayViewRig(const ScreenInfo &screen)
    {
        screens.setScreens({screen});
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    std::unique_ptr<QObject> createView()
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/NotchOverlay/NotchOverlayView.qml")));
        std::unique_ptr<QObject> root(component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&overlay)},
             {QStringLiteral("model"), QVariant::fromValue<QObject *>(&model)}}));
        EXPECT_TRUE(root) << component.errorString().toStdString();
        return root;
    }
};

} // namespace

TEST(NotchOverlayView, reportsTheClosedBodyAsItsInteractiveArea)
{
    struct Row {
        const char *tag;
        ScreenInfo screen;
        QRectF expected;
    };
    // The notch body carries its two 8-point flares; the hidden pill sits above the edge.
    const Row rows[] = {{"notch", notchedScreen(), QRectF(203, 0, 208, 32)},
                        {"pill", plainScreen(), QRectF(267, -44, 80, 24)}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        OverlayViewRig rig(row.screen);
        rig.overlay.ensureWindowVisibleForGlow();  // the geometry of this screen
        std::unique_ptr<QObject> root = rig.createView();
        ASSERT_TRUE(root);
        EXPECT_EQ(root->property("pointerRect").toRectF(), row.expected);
        auto *item = qobject_cast<QQuickItem *>(root.get());
        EXPECT_EQ(item->height(), rig.model.rootHeight());
    }
}

namespace {

// Qt Quick animations advanced by hand, as the manual clock advances the scheduler.
class SteppedAnimationDriver : public QAnimationDriver {
public:
    SteppedAnimationDriver() { install(); }
    ~SteppedAnimationDriver() override { uninstall(); }
    qint64 elapsed() const override { return m_elapsed; }
    void step(qint64 milliseconds)
    {
        QCoreApplication::processEvents();  // animations start on a queued call
        m_elapsed += milliseconds;
        advance();
    }

private:
    qint64 m_elapsed = 0;
};

} // namespace

TEST(NotchOverlayView, runningLightSurroundsTheBodyAndFadesInOverAQuarterSecond)
{
    SteppedAnimationDriver animations;
    OverlayViewRig rig(notchedScreen());
    std::unique_ptr<QObject> root = rig.createView();
    ASSERT_TRUE(root);
    auto *body = root->findChild<QQuickItem *>(QStringLiteral("body"));
    auto *light = root->findChild<QQuickItem *>(QStringLiteral("runningLight"));
    ASSERT_TRUE(body && light);

    // The light's item reaches past the body on every side by its halo margin.
    const qreal margin = light->property("haloMargin").toReal();
    EXPECT_GT(margin, 0);
    EXPECT_EQ(light->mapRectToItem(body, light->boundingRect()), body->boundingRect().adjusted(-margin, -margin, margin, margin));

    EXPECT_EQ(light->opacity(), 0);
    rig.glow.triggerGlow(Qt::cyan, 5.0);
    animations.step(0);  // the fade starts
    animations.step(125);
    EXPECT_GT(light->opacity(), 0.3);
    EXPECT_LT(light->opacity(), 1);
    animations.step(125);
    EXPECT_EQ(light->opacity(), 1);  // fully in after 0.25 s

    rig.clock.advance(5s);  // the glow ends and fades out more slowly
    ASSERT_FALSE(rig.model.showsGlow());
    animations.step(0);
    animations.step(250);
    EXPECT_GT(light->opacity(), 0);
    animations.step(200);
    EXPECT_EQ(light->opacity(), 0);
}

TEST(ScanAnimationView, showsTheStillAndHandsItsMediaToTheHost)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/NotchOverlay/ScanAnimationView.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("media"), QStringLiteral("idle")}}));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *host = root->property("host").value<QObject *>();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->property("media").toString(), QStringLiteral("idle"));
    auto *still = root->findChild<QQuickItem *>(QStringLiteral("still"));
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->isVisible());
    EXPECT_EQ(still->property("source").toUrl(), QUrl(QStringLiteral("qrc:/brimlet/scan-media/unlockstatic.png")));
    EXPECT_EQ(still->property("status").toInt(), 1);  // Image.Ready: the still is among the resources
    root->setProperty("media", QStringLiteral("success"));
    EXPECT_EQ(host->property("media").toString(), QStringLiteral("success"));
}

TEST(MinimalUnlockView, placesTheLockAndTheMediaInBoxesOfOneWidth)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/NotchOverlay/MinimalUnlockView.qml")));
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("width"), 276}, {QStringLiteral("height"), 44}, {QStringLiteral("edgeInset"), 16},
         {QStringLiteral("mediaWidth"), 40}, {QStringLiteral("mediaVerticalInset"), 11},
         {QStringLiteral("lockSymbol"), QStringLiteral("lock.open.fill")}}));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *lock = root->findChild<QQuickItem *>(QStringLiteral("lockIcon"));
    auto *media = root->findChild<QQuickItem *>(QStringLiteral("minimalMedia"));
    ASSERT_TRUE(lock && media);
    EXPECT_EQ(lock->property("name").toString(), QStringLiteral("lock.open.fill"));
    EXPECT_EQ(lock->property("text").toString(), QString(QChar(0xe898)));  // the open lock's glyph
    EXPECT_EQ(QRectF(lock->x(), lock->y(), lock->width(), lock->height()), QRectF(16, 0, 40, 44));
    EXPECT_EQ(QRectF(media->x(), media->y(), media->width(), media->height()), QRectF(276 - 16 - 4 - 40, 11, 40, 22));
}

namespace {

QRect paintedArea(QObject *root)
{
    auto *area = root->findChild<QQuickItem *>(QStringLiteral("paintedArea"));
    return area ? QRectF(area->position(), area->size()).toRect() : QRect(-1, -1, 0, 0);
}

QString paintedState(QObject *root)
{
    auto *area = root->findChild<QQuickItem *>(QStringLiteral("paintedArea"));
    return area ? area->property("text").toString() : QString();
}

} // namespace

TEST(NotchOverlayView, paintedAreaIsTheBodyWithItsEdgeAndTheHaloWhileItGlows)
{
    SteppedAnimationDriver animations;
    struct Row {
        const char *tag;
        ScreenInfo screen;
        QRect atRest;    // the closed body and a pixel around it, cut at the frame's top
        QRect glowing;   // and the running light's 12-point halo
    };
    const Row rows[] = {{"notch", notchedScreen(), QRect(202, 0, 210, 33), QRect(190, 0, 234, 45)},
                        // The hidden pill paints nothing; glowing, it comes down 3 points below the edge.
                        {"pill", plainScreen(), QRect(), QRect(254, 0, 106, 40)}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        OverlayViewRig rig(row.screen);
        rig.overlay.ensureWindowVisibleForGlow();
        std::unique_ptr<QObject> root = rig.createView();
        ASSERT_TRUE(root);
        EXPECT_EQ(paintedArea(root.get()), row.atRest);
        EXPECT_EQ(paintedState(root.get()), QStringLiteral("resting"));
        rig.glow.triggerGlow(Qt::cyan, 5.0);
        for (int step = 0; step < 40 && paintedState(root.get()) != QStringLiteral("resting"); ++step)
            animations.step(50);
        animations.step(0);
        animations.step(300);
        EXPECT_EQ(paintedArea(root.get()), row.glowing);
        rig.clock.advance(5s);  // the glow ends and fades out
        for (int step = 0; step < 40; ++step)
            animations.step(50);
        EXPECT_EQ(paintedArea(root.get()), row.atRest);
    }
}

TEST(NotchOverlayView, paintedAreaTakesAllTheIslandsMotionAsItStartsAndFitsTheBodyAtRest)
{
    SteppedAnimationDriver animations;
    OverlayViewRig rig(notchedScreen());
    rig.overlay.ensureWindowVisibleForGlow();
    std::unique_ptr<QObject> root = rig.createView();
    ASSERT_TRUE(root);
    auto *body = root->findChild<QQuickItem *>(QStringLiteral("body"));
    ASSERT_TRUE(body);
    const auto bodyWithEdge = [&] {
        return body->mapRectToItem(qobject_cast<QQuickItem *>(root.get()), body->boundingRect())
            .adjusted(-1, -1, 1, 1)
            .intersected(QRectF(0, 0, 614, 670))
            .toAlignedRect();
    };
    for (bool opening : {true, false}) {
        SCOPED_TRACE(opening ? "opening" : "closing");
        if (opening)
            rig.overlay.presentUtilities(false);
        else
            rig.overlay.dismissUtilities();
        const QRect before = paintedArea(root.get());
        int frames = 0;
        for (int turn = 0; turn < 20 && paintedState(root.get()) != QStringLiteral("moving"); ++turn) {
            rig.clock.advance(10ms);
            animations.step(0);
        }
        // From the motion's first frame the area holds where it started and every frame to come,
        // the overshoot too: the window around it need not grow while the body moves.
        const QRect whileMoving = paintedArea(root.get());
        EXPECT_TRUE(whileMoving.contains(before));
        while (paintedState(root.get()) == QStringLiteral("moving") && frames < 100) {
            EXPECT_TRUE(whileMoving.contains(bodyWithEdge())) << frames;
            EXPECT_TRUE(paintedArea(root.get()).contains(whileMoving)) << frames;
            animations.step(16);
            ++frames;
        }
        EXPECT_GT(frames, 5);
        EXPECT_EQ(paintedState(root.get()), QStringLiteral("resting"));
        EXPECT_EQ(paintedArea(root.get()), bodyWithEdge());
    }
}

TEST(NotchWindow, coversWhatItsViewPaintsCentredOnTheFrameAndIsUnmappedWhileNothingIs)
{
    SteppedAnimationDriver animations;
    OverlayViewRig rig(plainScreen(QStringLiteral("4280324"), QRectF(0, 0, 1280, 720)));
    QuickNotchWindowBackend backend;
    backend.setController(&rig.overlay);
    backend.setViewModel(&rig.model);
    std::unique_ptr<NotchPanel> panel = backend.createPanel(QSizeF(614, 673));
    auto *window = dynamic_cast<NotchWindow *>(panel.get());
    ASSERT_TRUE(window);
    panel->setTopLeft(QPointF(333, 32));
    panel->showPanel();
    // The hidden pill paints nothing: ordered front, yet no window is mapped to take a click.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(window->QQuickWindow::isVisible());
    EXPECT_TRUE(window->extent().isEmpty());
    EXPECT_EQ(panel->frame(), QRectF(333, 32, 614, 673));

    rig.glow.triggerGlow(Qt::cyan, 5.0);
    for (int step = 0; step < 40; ++step)
        animations.step(50);
    // The pill with its halo, centred on the frame: the window covers that and nothing more.
    EXPECT_TRUE(window->QQuickWindow::isVisible());
    EXPECT_EQ(window->extent(), QRect(254, 0, 106, 40));
    EXPECT_EQ(window->geometry(), QRect(333 + 254, 32, 106, 40));
    EXPECT_EQ(panel->frame(), QRectF(333, 32, 614, 673));

    // Moved with its frame, the window keeps its place in it.
    panel->setTopLeft(QPointF(333, 0));
    EXPECT_EQ(window->geometry(), QRect(333 + 254, 0, 106, 40));

    rig.clock.advance(5s);
    for (int step = 0; step < 40; ++step)
        animations.step(50);
    EXPECT_FALSE(window->QQuickWindow::isVisible());
    EXPECT_TRUE(panel->isVisible());
}

namespace {

// The overlay whole on the real notch window: the window controller makes the window with the
// QML view on its first show.
struct OverlayOnWindowRig {
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeScreenCatalog screens;
    FakeLockStateSource lockState;
    QuickNotchWindowBackend backend;
    NotchWindowController window{backend, screens, lockState, settings};
    NotchOverlayController overlay{window, scheduler, settings, screens, lockState};
    FakeNotificationWatcher watcher;
    NotificationGlowManager glow{scheduler, defaults, watcher};
    NotchOverlayViewModel model{overlay, glow, settings, lockState, scheduler};
    FakeUtilityIslandState island;
    SteppedAnimationDriver animations;

    OverlayOnWindowRig()
    {
        screens.setScreens({plainScreen(QStringLiteral("4280324"), QRectF(0, 0, 1280, 720))});
        backend.setController(&overlay);
        backend.setViewModel(&model);
        overlay.setUtilityIsland(&island);
        overlay.isGlowActive = [this] { return glow.isGlowActive(); };
    }
    ~OverlayOnWindowRig() { window.releasePanel(); }

    NotchWindow *notchWindow() const { return dynamic_cast<NotchWindow *>(window.panel()); }
    bool mapped() const { return notchWindow() && notchWindow()->QQuickWindow::isVisible(); }
    // Every delay and every motion run to their end.
    void settle()
    {
        for (int step = 0; step < 60; ++step) {
            clock.advance(50ms);
            animations.step(50);
        }
    }
    // The pointer comes to rest on the body's centre, as the window hears it.
    void pointerOnBody()
    {
        const auto area = window.pointerArea();
        ASSERT_TRUE(area);
        const QPointF inWindow = area->center() - QPointF(notchWindow()->extent().topLeft());
        QMouseEvent move(QEvent::MouseMove, inWindow, inWindow, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(notchWindow(), &move);
    }
};

} // namespace

TEST(NotchWindow, restingIslandIsMappedAfterEveryUnlockAndHoverOpensTheIsland)
{
    for (bool openAtLock : {true, false}) {
        SCOPED_TRACE(openAtLock ? "island open at the lock" : "island closed at the lock");
        OverlayOnWindowRig rig;
        // The weather rim holds the resting pill on screen.
        rig.settings.setNotchWeatherEnabled(true);
        rig.overlay.enableUtilityHover();
        rig.settle();
        ASSERT_TRUE(rig.mapped());
        const QRect resting = rig.notchWindow()->extent();
        if (openAtLock) {
            rig.overlay.presentUtilities(true);
            rig.settle();
            ASSERT_EQ(rig.overlay.phase(), NotchOverlayController::Phase::utilities);
        }
        rig.lockState.lock();
        rig.settle();
        ASSERT_EQ(rig.overlay.phase(), NotchOverlayController::Phase::closed);
        rig.lockState.unlock();
        rig.settle();
        EXPECT_TRUE(rig.window.panel()->isVisible());
        EXPECT_TRUE(rig.mapped());
        EXPECT_EQ(rig.notchWindow()->extent(), resting);
        rig.pointerOnBody();
        rig.settle();
        EXPECT_EQ(rig.overlay.phase(), NotchOverlayController::Phase::utilities);
    }
}

TEST(NotchWindow, isNotOnScreenWhileTheDesktopShowsABannerWhereItHangs)
{
    OverlayOnWindowRig rig;
    FakeDesktopTopArea topArea;
    rig.window.setDesktopTopArea(&topArea);
    rig.settings.setNotchWeatherEnabled(true);
    rig.overlay.enableUtilityHover();
    rig.settle();
    ASSERT_TRUE(rig.mapped());
    const QRect resting = rig.notchWindow()->extent();
    // GNOME's banner at the top centre, over the resting island and its glow.
    rig.glow.triggerGlow(Qt::cyan, 5.0);
    topArea.setNotificationBanner(QRect(390, 36, 500, 76));
    rig.settle();
    EXPECT_FALSE(rig.mapped());
    EXPECT_TRUE(rig.window.panel()->isVisible());
    // The island opened meanwhile waits behind the banner and shows once it has gone.
    rig.overlay.presentUtilities(true);
    rig.settle();
    EXPECT_FALSE(rig.mapped());
    topArea.setNotificationBanner(std::nullopt);
    rig.settle();
    EXPECT_TRUE(rig.mapped());
    EXPECT_EQ(rig.overlay.phase(), NotchOverlayController::Phase::utilities);
    rig.overlay.dismissUtilities();
    rig.settle();
    EXPECT_EQ(rig.notchWindow()->extent(), resting);
}
