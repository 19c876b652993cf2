#include "NotchOverlayController.h"
#include "NotchOverlayViewModel.h"
#include "NotchWindowRig.h"
#include "NotificationGlowManager.h"
#include "FakeNotificationWatcher.h"
#include "TestScreens.h"

#include <QAnimationDriver>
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
        EXPECT_EQ(rig.window.interactiveContentRect(), row.expected);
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
