#include "EnrollmentSweepOverlayModel.h"
#include "EnrollmentSweepPanel.h"
#include "EnrollmentSweepWindowController.h"
#include "OnboardingRig.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct PanelLog {
    int shown = 0;
    int orderedOut = 0;
    int alive = 0;
};

class FakeSweepPanel : public EnrollmentSweepPanel {
public:
    FakeSweepPanel(PanelLog &log, QRectF frame)
        : m_log(log)
        , m_frame(frame)
    {
        ++m_log.alive;
    }
    ~FakeSweepPanel() override { --m_log.alive; }
    QRectF frame() const override { return m_frame; }
    void hidePanel() override { ++m_log.orderedOut; }

private:
    PanelLog &m_log;
    QRectF m_frame;
};

class FakeSweepPanels : public EnrollmentSweepPanelFactory {
public:
    std::unique_ptr<EnrollmentSweepPanel> showOnce(const QRectF &frame, EnrollmentSweepDirection direction) override
    {
        ++log.shown;
        onceDirections.append(direction);
        lastFrame = frame;
        return std::make_unique<FakeSweepPanel>(log, frame);
    }
    std::unique_ptr<EnrollmentSweepPanel> showLive(const QRectF &frame, EnrollmentSweepOverlayModel &) override
    {
        ++log.shown;
        ++liveCount;
        lastFrame = frame;
        return std::make_unique<FakeSweepPanel>(log, frame);
    }
    PanelLog log;
    QList<EnrollmentSweepDirection> onceDirections;
    int liveCount = 0;
    QRectF lastFrame;
};

ScreenInfo screen(const QString &id, QRectF frame)
{
    ScreenInfo info;
    info.displayID = id;
    info.name = id;
    info.frame = frame;
    return info;
}

struct SweepRig {
    SweepRig() { rig.screens.setScreens({screen(QStringLiteral("1"), {0, 0, 1512, 982})}); }
    OnboardingRig rig;
    FakeSweepPanels panels;
    bool compositor = true;
    EnrollmentSweepWindowController sweep{panels, rig.screens, rig.settings, rig.scheduler, [this] { return compositor; }};
};

} // namespace

TEST(EnrollmentSweepWindow, noUsableScreenShowsNothing)
{
    SweepRig s;
    s.rig.settings.setPreferredDisplayID(QStringLiteral("disconnected"));
    auto controller = s.rig.make();
    s.sweep.present(controller.get());
    s.sweep.presentOnce(EnrollmentSweepDirection::down);
    EXPECT_EQ(s.panels.log.shown, 0);
    EXPECT_FALSE(s.sweep.hasWindow());
    EXPECT_EQ(s.sweep.host(), nullptr);
}

TEST(EnrollmentSweepWindow, withoutACompositorNoSweepCoversTheScreen)
{
    SweepRig s;
    s.compositor = false;
    auto controller = s.rig.make();
    int shownCallbacks = 0;
    s.sweep.didShowPanel = [&] { ++shownCallbacks; };
    s.sweep.presentIntroOnce();
    s.sweep.present(controller.get());
    EXPECT_EQ(s.panels.log.shown, 0);
    EXPECT_FALSE(s.sweep.hasWindow());
    EXPECT_EQ(shownCallbacks, 0);
    s.sweep.dismiss();

    // A compositor that starts later is used from the next presentation on.
    s.compositor = true;
    s.sweep.present(controller.get());
    EXPECT_EQ(s.panels.log.shown, 1);
    EXPECT_TRUE(s.sweep.hasWindow());
}

TEST(EnrollmentSweepWindow, oneShotCoversThePreferredScreenAndRemovesItselfAfterItsPlay)
{
    SweepRig s;
    s.rig.screens.setScreens({screen(QStringLiteral("1"), {0, 0, 1512, 982}), screen(QStringLiteral("2"), {1512, 0, 1920, 1080})});
    s.rig.settings.setPreferredDisplayID(QStringLiteral("2"));
    int shownCallbacks = 0;
    s.sweep.didShowPanel = [&] { ++shownCallbacks; };
    s.sweep.presentIntroOnce();
    EXPECT_EQ(s.panels.onceDirections, QList<EnrollmentSweepDirection>{EnrollmentSweepDirection::down});
    EXPECT_EQ(s.panels.lastFrame, QRectF(1512, 0, 1920, 1080));
    EXPECT_EQ(shownCallbacks, 1);
    s.rig.clock.advance(1599ms);
    EXPECT_TRUE(s.sweep.hasWindow());
    s.rig.clock.advance(1ms);
    EXPECT_FALSE(s.sweep.hasWindow());
    EXPECT_EQ(s.panels.log.orderedOut, 1);
    EXPECT_EQ(s.panels.log.alive, 0);
}

TEST(EnrollmentSweepWindow, liveSweepWithinTheOneShotReplacesItAndStays)
{
    SweepRig s;
    auto controller = s.rig.make();
    s.sweep.presentOnce(EnrollmentSweepDirection::down);
    s.rig.clock.advance(800ms);
    s.sweep.present(controller.get());
    EXPECT_EQ(s.panels.log.orderedOut, 1);
    EXPECT_EQ(s.panels.log.alive, 1);
    s.rig.clock.advance(2s);
    EXPECT_TRUE(s.sweep.hasWindow());
    ASSERT_NE(s.sweep.host(), nullptr);
    EXPECT_TRUE(s.sweep.host()->isPresented());
}

TEST(EnrollmentSweepWindow, dismissFadesTheLiveSweepButRemovesTheOneShotAtOnce)
{
    struct Row {
        const char *tag;
        bool live;
        Duration removedAfter;
    };
    const Row rows[] = {{"live sweep", true, 350ms}, {"one-shot sweep", false, 0ms}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        SweepRig s;
        auto controller = s.rig.make();
        if (row.live)
            s.sweep.present(controller.get());
        else
            s.sweep.presentOnce(EnrollmentSweepDirection::left);
        s.sweep.dismiss();
        if (row.live) {
            EXPECT_FALSE(s.sweep.host()->isPresented());
            s.rig.clock.advance(row.removedAfter - 1ms);
            EXPECT_TRUE(s.sweep.hasWindow());
            s.rig.clock.advance(1ms);
        }
        EXPECT_FALSE(s.sweep.hasWindow());
        EXPECT_EQ(s.panels.log.alive, 0);
    }
}

TEST(EnrollmentSweepWindow, presentingDuringTheFadeKeepsTheNewPanel)
{
    SweepRig s;
    auto controller = s.rig.make();
    s.sweep.present(controller.get());
    s.sweep.dismiss();
    s.rig.clock.advance(200ms);
    s.sweep.present(controller.get());
    s.rig.clock.advance(1s);
    EXPECT_TRUE(s.sweep.hasWindow());
    EXPECT_EQ(s.panels.log.alive, 1);
    EXPECT_TRUE(s.sweep.host()->isPresented());
}

TEST(EnrollmentSweepOverlay, eachNewDirectionStartsAfterAShortPauseAndCentreShowsNone)
{
    OnboardingRig rig;
    auto controller = rig.capturing();
    EnrollmentSweepOverlayModel overlay(*controller, rig.scheduler);
    overlay.setPresented(true);
    ASSERT_TRUE(controller->capture().guideVisible());
    // The capture starts on the centre pose: no sweep.
    ASSERT_EQ(controller->capture().currentPoseIndex(), 0);
    rig.clock.advance(1s);
    EXPECT_EQ(overlay.playingDirectionName(), QString());

    rig.holdUntilPoseDone(*controller, faceFor(EnrollmentPose::center));
    ASSERT_EQ(controller->capture().currentPoseIndex(), 1);
    EXPECT_EQ(overlay.playingDirectionName(), QString());
    rig.clock.advance(360ms);
    EXPECT_EQ(overlay.playingDirectionName(), QStringLiteral("left"));

    rig.holdUntilPoseDone(*controller, faceFor(EnrollmentPose::left));
    ASSERT_EQ(controller->capture().currentPoseIndex(), 2);
    EXPECT_EQ(overlay.playingDirectionName(), QString());
    rig.clock.advance(360ms);
    EXPECT_EQ(overlay.playingDirectionName(), QStringLiteral("topLeft"));
}

TEST(EnrollmentSweepOverlay, noSweepWhileTooFarOrDismissedAndItResumesAfterThePause)
{
    OnboardingRig rig;
    auto controller = rig.capturing();
    rig.holdUntilPoseDone(*controller, faceFor(EnrollmentPose::center));
    EnrollmentSweepOverlayModel overlay(*controller, rig.scheduler);
    overlay.setPresented(true);
    rig.clock.advance(360ms);
    ASSERT_EQ(overlay.playingDirectionName(), QStringLiteral("left"));

    EnrollFrameOutcome far;
    far.kind = EnrollFrameOutcome::Kind::tooFar;
    rig.feed(far);
    rig.clock.advance(50ms);
    ASSERT_TRUE(controller->capture().isTooFar());
    EXPECT_FALSE(overlay.canPlay());
    EXPECT_EQ(overlay.playingDirectionName(), QString());
    rig.feed(faceFor(EnrollmentPose::left));
    rig.clock.advance(50ms);
    ASSERT_FALSE(controller->capture().isTooFar());
    EXPECT_EQ(overlay.playingDirectionName(), QString());
    rig.clock.advance(360ms);
    EXPECT_EQ(overlay.playingDirectionName(), QStringLiteral("left"));

    overlay.setPresented(false);
    EXPECT_FALSE(overlay.canPlay());
    EXPECT_EQ(overlay.playingDirectionName(), QString());
    rig.clock.advance(1s);
    EXPECT_EQ(overlay.playingDirectionName(), QString());
}
