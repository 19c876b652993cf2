#include "EnrollmentCaptureRules.h"
#include "OnboardingPanelModel.h"
#include "OnboardingRig.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;
using Pose = EnrollmentPose;
using Turn = EnrollmentCaptureRules::ExcessiveTurn;
namespace Rules = EnrollmentCaptureRules;

TEST(EnrollmentCaptureRules, poseWindowsAreStrictAndWidenAfterTwelveSeconds)
{
    struct Row {
        const char *tag;
        Pose pose;
        float yaw;
        float pitch;
        bool stalled;
        bool fits;
    } rows[] = {
        {"center straight", Pose::center, 0.0f, 0.0f, false, true},
        {"center yaw just inside", Pose::center, 0.179f, 0.0f, false, true},
        {"center yaw on the bound", Pose::center, 0.18f, 0.0f, false, false},
        {"center yaw widened", Pose::center, 0.2f, 0.0f, true, true},
        {"center pitch on the bound", Pose::center, 0.0f, 0.15f, false, false},
        {"left 0.2 before 12 s", Pose::left, 0.2f, 0.0f, false, false},
        {"left 0.2 after 12 s", Pose::left, 0.2f, 0.0f, true, true},
        {"left at the outer cap", Pose::left, 0.51f, 0.0f, true, false},
        {"left turned the other way", Pose::left, -0.35f, 0.0f, true, false},
        {"top left", Pose::topLeft, 0.3f, -0.2f, false, true},
        {"top left pitch at the cap", Pose::topLeft, 0.3f, -0.37f, false, false},
        {"top", Pose::top, 0.0f, -0.2f, false, true},
        {"top not raised enough", Pose::top, 0.0f, -0.16f, false, false},
        {"top right", Pose::topRight, -0.3f, -0.2f, false, true},
        {"right", Pose::right, -0.3f, 0.0f, false, true},
        {"right 0.2 widened", Pose::right, -0.2f, 0.0f, true, true},
        {"bottom right own factor", Pose::bottomRight, -0.17f, 0.12f, false, true},
        {"bottom right beyond its factor", Pose::bottomRight, -0.15f, 0.12f, false, false},
        {"bottom own factor", Pose::bottom, 0.2f, 0.15f, false, true},
        {"bottom left", Pose::bottomLeft, 0.3f, 0.2f, false, true},
        {"bottom left pitch at the cap", Pose::bottomLeft, 0.3f, 0.37f, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(Rules::anglesFit(row.pose, row.yaw, row.pitch, Rules::widening(row.pose, row.stalled)), row.fits);
    }
}

TEST(EnrollmentCaptureRules, excessiveTurnsTakeTheDominantAxisOrTheDiagonal)
{
    struct Row {
        const char *tag;
        float yaw;
        float pitch;
        std::optional<Turn> turn;
        QString line;
    } rows[] = {
        {"within the limits", 0.5f, 0.36f, std::nullopt, {}},
        {"yaw at the cap", 0.51f, 0.0f, Turn::left, QStringLiteral("Too far left")},
        {"far left, a little low", 0.6f, 0.1f, Turn::left, QStringLiteral("Too far left")},
        {"far right", -0.6f, 0.2f, Turn::right, QStringLiteral("Too far right")},
        {"far up", 0.2f, -0.5f, Turn::up, QStringLiteral("Too far up")},
        {"far down", -0.2f, 0.5f, Turn::down, QStringLiteral("Too far down")},
        {"top right diagonal", -0.6f, -0.4f, Turn::topRight, QStringLiteral("Too far toward the top right")},
        {"top left diagonal", 0.6f, -0.4f, Turn::topLeft, QStringLiteral("Too far toward the top left")},
        {"bottom left diagonal", 0.6f, 0.4f, Turn::bottomLeft, QStringLiteral("Too far toward the bottom left")},
        {"bottom right diagonal", -0.6f, 0.4f, Turn::bottomRight, QStringLiteral("Too far toward the bottom right")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto turn = Rules::excessiveTurnDirection(row.yaw, row.pitch);
        EXPECT_EQ(turn, row.turn);
        if (turn) {
            EXPECT_EQ(Rules::guidanceLine(*turn), row.line);
        }
    }
}

TEST(EnrollmentCaptureRules, theHeadTurnPointsAtThePoseAndIsCappedAtOne)
{
    struct Row {
        const char *tag;
        Pose pose;
        float yaw;
        float pitch;
        std::optional<double> angle;
        double progress;
    } rows[] = {
        {"center has none", Pose::center, 0.3f, 0.0f, std::nullopt, 0},
        {"almost straight", Pose::left, 0.03f, 0.0f, std::nullopt, 0},
        {"left, full", Pose::left, 0.3f, 0.0f, 270.0, 1.0},
        {"left, half", Pose::left, 0.12f, 0.0f, 270.0, 0.5},
        {"right", Pose::right, -0.12f, 0.0f, 90.0, 0.5},
        {"up", Pose::top, 0.0f, -0.17f, 0.0, 1.0},
        {"down with its factor", Pose::bottom, 0.0f, 0.0708333f, 180.0, 0.5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto turn = Rules::headTurn(row.pose, row.yaw, row.pitch);
        ASSERT_EQ(turn.has_value(), row.angle.has_value());
        if (!turn)
            continue;
        EXPECT_NEAR(turn->angle, *row.angle, 1e-3);
        EXPECT_NEAR(turn->progress, row.progress, 1e-3);
    }
}

TEST(EnrollmentCapture, aFaceBelowTheWidthFloorIsTooFar)
{
    struct Row {
        float setting;
        float floor;
    } rows[] = {{0.21f, 0.21f}, {0.15f, 0.2f}, {0.2f, 0.2f}, {0.3f, 0.3f}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.setting);
        OnboardingRig rig;
        rig.minimumFaceWidth = row.setting;
        auto controller = rig.capturing();
        EnrollFrameOutcome tooFar;
        tooFar.kind = EnrollFrameOutcome::Kind::tooFar;
        rig.feed(tooFar);
        EXPECT_FLOAT_EQ(rig.analyzer->lastFloor, row.floor);
        EXPECT_TRUE(controller->capture().isTooFar());
        EXPECT_TRUE(controller->capture().faceDetected());
        EXPECT_EQ(controller->capture().enrollmentInstruction(), QStringLiteral("Bring your face closer"));
        EXPECT_FALSE(controller->capture().hasHeadTurn());
    }
}

TEST(EnrollmentCapture, noSampleIsTakenInTheFirstSecondAndAHalf)
{
    OnboardingRig rig;
    auto controller = rig.make();
    controller->navigator().setStep(OnboardingStep::selectCamera);
    controller->advance();
    rig.clock.runPending();
    EXPECT_EQ(rig.sweep.guidanceCount, 1);
    EXPECT_TRUE(controller->capture().guideVisible());
    for (int i = 0; i < 14; ++i) {
        rig.feed(faceFor(Pose::center));
        rig.clock.advance(100ms);
    }
    EXPECT_TRUE(controller->capture().collectedSamples().empty());
    // From 1.5 s on the hold starts afresh: 0.5 s, then three accepted frames.
    for (int i = 0; i < 6; ++i) {
        rig.feed(faceFor(Pose::center));
        rig.clock.advance(100ms);
    }
    EXPECT_TRUE(controller->capture().collectedSamples().empty());
    for (int i = 0; i < 3; ++i)
        rig.feed(faceFor(Pose::center));
    EXPECT_EQ(controller->capture().collectedSamples().size(), 1u);
}

TEST(EnrollmentCapture, samplesComeOnTheThirdAndSixthAcceptedFrameAfterTheHold)
{
    OnboardingRig rig;
    auto controller = rig.capturing();
    rig.clock.advance(5s);
    rig.feed(faceFor(Pose::left));  // centre pose: wrong window, rejected
    rig.feed(faceFor(Pose::center));
    rig.clock.advance(499ms);
    rig.feed(faceFor(Pose::center));
    EXPECT_EQ(controller->capture().capturedForCurrentPose(), 0);
    rig.clock.advance(1ms);
    rig.feed(faceFor(Pose::center));
    rig.feed(faceFor(Pose::center));
    EXPECT_EQ(controller->capture().capturedForCurrentPose(), 0);
    rig.feed(faceFor(Pose::center));
    EXPECT_EQ(controller->capture().capturedForCurrentPose(), 1);
    rig.feed(faceFor(Pose::center));
    rig.feed(faceFor(Pose::center));
    EXPECT_EQ(controller->capture().capturedForCurrentPose(), 1);
    rig.feed(faceFor(Pose::center));
    EXPECT_EQ(controller->capture().capturedForCurrentPose(), 2);

    // One rejected frame restarts the half second.
    rig.feed(readyFace(0.0f, 0.0f, 0.2f));
    rig.feed(faceFor(Pose::center));
    rig.feed(faceFor(Pose::center));
    rig.feed(faceFor(Pose::center));
    EXPECT_EQ(controller->capture().capturedForCurrentPose(), 2);
}

TEST(EnrollmentCapture, frameFaultsNeverCountAndRestartTheHold)
{
    struct Row {
        const char *tag;
        EnrollFrameOutcome frame;
        QString instruction;
    } rows[] = {
        {"low quality", readyFace(0, 0, 0.31f), QStringLiteral("Look straight at the camera")},
        {"two-point alignment", readyFace(0, 0, 0.9f, AlignmentTier::twoPoint), QStringLiteral("Look straight at the camera")},
        {"cropped face", readyFace(0, 0, 0.9f, AlignmentTier::paddedCrop), QStringLiteral("Look straight at the camera")},
        {"no yaw", [] { auto f = readyFace(0, 0); f.yaw.reset(); return f; }(), QStringLiteral("Look straight at the camera")},
        {"no face", EnrollFrameOutcome{}, QStringLiteral("Look straight at the camera")},
        {"turned too far", readyFace(0.6f, 0.1f), QStringLiteral("Too far left")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        OnboardingRig rig;
        auto controller = rig.capturing();
        rig.feed(faceFor(Pose::center));
        rig.clock.advance(600ms);
        rig.feed(faceFor(Pose::center));
        rig.feed(faceFor(Pose::center));
        rig.feed(row.frame);
        EXPECT_EQ(controller->capture().enrollmentInstruction(), row.instruction);
        rig.feed(faceFor(Pose::center));
        EXPECT_EQ(controller->capture().capturedForCurrentPose(), 0);
        rig.feed(faceFor(Pose::center));
        rig.feed(faceFor(Pose::center));
        EXPECT_EQ(controller->capture().capturedForCurrentPose(), 0);
    }
    // A missing quality is not a low one.
    OnboardingRig rig;
    auto controller = rig.capturing();
    rig.feed(readyFace(0, 0, std::nullopt));
    rig.clock.advance(500ms);
    for (int i = 0; i < 3; ++i)
        rig.feed(readyFace(0, 0, std::nullopt));
    EXPECT_EQ(controller->capture().capturedForCurrentPose(), 1);
}

TEST(EnrollmentCapture, aHardPoseWidensAfterTwelveSecondsOnIt)
{
    OnboardingRig rig;
    auto controller = rig.capturing();
    rig.holdUntilPoseDone(*controller, faceFor(Pose::center));
    ASSERT_EQ(controller->capture().currentPoseIndex(), 1);
    const auto slight = readyFace(0.2f, 0.0f);
    for (int i = 0; i < 110; ++i) {
        rig.feed(slight);
        rig.clock.advance(100ms);
    }
    EXPECT_EQ(controller->capture().capturedForCurrentPose(), 0);
    EXPECT_EQ(controller->capture().enrollmentInstruction(), QStringLiteral("Turn your head slightly left"));
    rig.clock.advance(1100ms);
    rig.holdUntilPoseDone(*controller, slight);
    EXPECT_EQ(controller->capture().currentPoseIndex(), 2);
}

TEST(EnrollmentCapture, aFullCaptureTakesTwentySamplesInOrderThenNamesTheFace)
{
    OnboardingRig rig;
    auto controller = rig.capturing();
    const int pulses = controller->capture().centerPulseTick();
    for (int pose = 0; pose < EnrollmentPoses::count; ++pose) {
        SCOPED_TRACE(pose);
        const auto current = *EnrollmentPoses::fromIndex(pose);
        EXPECT_EQ(controller->capture().enrollmentInstruction(), EnrollmentPoses::guidanceLine(current));
        rig.holdUntilPoseDone(*controller, faceFor(current, float(pose)));
        if (current != Pose::center) {
            EXPECT_TRUE(controller->capture().capturedPoses().contains(current));
        }
    }
    ASSERT_TRUE(controller->capture().enrollmentComplete());
    const auto &samples = controller->capture().collectedSamples();
    ASSERT_EQ(samples.size(), 20u);
    const Pose order[] = {Pose::center, Pose::center, Pose::center, Pose::center, Pose::left, Pose::left,
                          Pose::topLeft, Pose::topLeft, Pose::top, Pose::top, Pose::topRight, Pose::topRight,
                          Pose::right, Pose::right, Pose::bottomRight, Pose::bottomRight, Pose::bottom,
                          Pose::bottom, Pose::bottomLeft, Pose::bottomLeft};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i].pose, order[i]) << i;
        EXPECT_EQ(samples[i].embedding.front(), float(static_cast<int>(order[i]))) << i;
    }
    EXPECT_EQ(controller->capture().capturedPoses().size(), 8);
    EXPECT_EQ(controller->capture().centerPulseTick(), pulses + 1);
    EXPECT_EQ(controller->capture().currentPoseIndex(), 9);

    // The completion: the text at once, then the preview, the check mark and the name step.
    EXPECT_EQ(controller->capture().enrollmentInstruction(), QStringLiteral("Face captured"));
    EXPECT_GE(rig.sweep.dismissCount, 1);
    // holdUntilPoseDone advanced 100 ms after the last sample.
    rig.clock.advance(249ms);
    EXPECT_TRUE(controller->capture().cameraPreviewVisible());
    rig.clock.advance(1ms);
    EXPECT_FALSE(controller->capture().cameraPreviewVisible());
    rig.clock.advance(599ms);
    EXPECT_FALSE(controller->capture().showCheckmark());
    rig.clock.advance(1ms);
    EXPECT_TRUE(controller->capture().showCheckmark());
    EXPECT_EQ(controller->step(), OnboardingStep::enroll);
    EXPECT_TRUE(controller->camera()->isRunning());
    rig.clock.advance(2049ms);
    EXPECT_EQ(controller->step(), OnboardingStep::enroll);
    rig.clock.advance(1ms);
    EXPECT_EQ(controller->step(), OnboardingStep::name);
    EXPECT_FALSE(controller->camera()->isRunning());
    EXPECT_EQ(rig.settings.onboardingResumeStep(), OnboardingStep::preSetup);
}

TEST(EnrollmentCapture, goingBackDiscardsTheCaptureAndStopsAPendingCompletion)
{
    OnboardingRig rig;
    auto controller = rig.capturing();
    for (int pose = 0; pose < EnrollmentPoses::count; ++pose)
        rig.holdUntilPoseDone(*controller, faceFor(*EnrollmentPoses::fromIndex(pose)));
    ASSERT_TRUE(controller->capture().enrollmentComplete());
    controller->back();
    EXPECT_EQ(controller->step(), OnboardingStep::selectCamera);
    EXPECT_TRUE(controller->capture().collectedSamples().empty());
    EXPECT_EQ(controller->capture().currentPoseIndex(), 0);
    EXPECT_TRUE(controller->capture().capturedPoses().isEmpty());
    EXPECT_FALSE(controller->capture().enrollmentComplete());
    EXPECT_FALSE(controller->capture().guideVisible());
    rig.clock.advance(5s);
    EXPECT_EQ(controller->step(), OnboardingStep::selectCamera);

    // Entering the capture again starts from the first pose with its start delay.
    controller->advance();
    rig.clock.runPending();
    rig.feed(faceFor(Pose::center));
    rig.clock.advance(600ms);
    for (int i = 0; i < 3; ++i)
        rig.feed(faceFor(Pose::center));
    EXPECT_TRUE(controller->capture().collectedSamples().empty());
}

TEST(EnrollmentCapture, theHeadTurnShowsOnlyForATurnedPoseWithAUsableFace)
{
    OnboardingRig rig;
    auto controller = rig.capturing();
    rig.feed(readyFace(0.3f, 0.0f));
    EXPECT_FALSE(controller->capture().hasHeadTurn());  // centre pose
    rig.holdUntilPoseDone(*controller, faceFor(Pose::center));
    rig.feed(readyFace(0.3f, 0.0f));
    ASSERT_TRUE(controller->capture().hasHeadTurn());
    EXPECT_NEAR(controller->capture().headTurnAngle(), 270.0, 1e-3);
    EXPECT_NEAR(controller->capture().headTurnProgress(), 1.0, 1e-6);
    rig.feed(readyFace(0.6f, 0.0f));
    EXPECT_FALSE(controller->capture().hasHeadTurn());
    EXPECT_EQ(controller->capture().excessiveTurnName(), QStringLiteral("left"));
    rig.feed(EnrollFrameOutcome{});
    EXPECT_FALSE(controller->capture().hasHeadTurn());
    EXPECT_FALSE(controller->capture().faceDetected());
    EXPECT_FALSE(controller->capture().currentYaw());
}

TEST(EnrollmentCapture, theIndicatorAndTheGuidanceLineAnnounceOnlyTheirOwnChanges)
{
    OnboardingRig rig;
    auto controller = rig.capturing();
    EnrollmentCaptureSession &capture = controller->capture();
    rig.holdUntilPoseDone(*controller, faceFor(Pose::center));
    ASSERT_EQ(capture.currentPoseIndex(), 1);
    QSignalSpy turnChanges(&capture, &EnrollmentCaptureSession::headTurnChanged);
    QSignalSpy lineChanges(&capture, &EnrollmentCaptureSession::enrollmentInstructionChanged);
    EnrollFrameOutcome tooFar;
    tooFar.kind = EnrollFrameOutcome::Kind::tooFar;

    struct Row {
        const char *tag;
        std::function<void()> act;
        int turnChanges;
        int lineChanges;
    } rows[] = {
        {"a name typed", [&] { capture.setPendingName(QStringLiteral("Bo")); }, 0, 0},
        {"the typing right changes",
         [&] {
             rig.keys.setMayPostInput(!controller->navigator().accessibilityGranted());
             controller->navigator().refreshPermissions();
         },
         0, 0},
        {"the head turns toward the pose", [&] { rig.feed(readyFace(0.3f, 0.0f)); }, 1, 0},
        {"the same frame again", [&] { rig.feed(readyFace(0.3f, 0.0f)); }, 0, 0},
        {"the face moves away", [&] { rig.feed(tooFar); }, 1, 1},
        {"still too far", [&] { rig.feed(tooFar); }, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        turnChanges.clear();
        lineChanges.clear();
        row.act();
        EXPECT_EQ(turnChanges.count(), row.turnChanges);
        EXPECT_EQ(lineChanges.count(), row.lineChanges);
    }
    EXPECT_EQ(capture.enrollmentInstruction(), QStringLiteral("Bring your face closer"));
    EXPECT_FALSE(capture.hasHeadTurn());
}

TEST(EnrollmentCapture, anEnrolmentOnlyFlowCapturesAtOnceWithoutAStartingStep)
{
    OnboardingRig rig;
    auto controller = rig.capturing(OnboardingController::Variant::enrollmentOnly);
    EXPECT_TRUE(controller->camera()->isRunning());
    rig.holdUntilPoseDone(*controller, faceFor(Pose::center));
    EXPECT_EQ(controller->capture().currentPoseIndex(), 1);
}

TEST(EnrollmentCapture, withoutACameraTheStepsSaySoAndSkipLeadsOn)
{
    OnboardingRig rig;
    rig.cameras = {};
    auto controller = rig.make();
    OnboardingPanelModel panel;
    panel.setFlow(controller.get());
    controller->advance();
    ASSERT_EQ(controller->step(), OnboardingStep::permissions);
    EXPECT_EQ(controller->navigator().cameraPermissionName(), QStringLiteral("noCamera"));
    EXPECT_FALSE(panel.cameraGranted());
    EXPECT_EQ(panel.cameraDetail(), QStringLiteral("No camera was found"));
    EXPECT_EQ(panel.cameraButtonTitle(), QStringLiteral("Check again"));
    // "Grant" has no right to explain when no device exists: no help page about the video group.
    controller->navigator().grantCamera();
    EXPECT_TRUE(rig.urls.opened().isEmpty());
    EXPECT_EQ(controller->navigator().cameraPermissionName(), QStringLiteral("noCamera"));

    auto capture = rig.capturing();
    ASSERT_EQ(capture->step(), OnboardingStep::enroll);
    OnboardingPanelModel capturePanel;
    capturePanel.setFlow(capture.get());
    EXPECT_EQ(capture->capture().enrollmentInstruction(), QStringLiteral("No camera device found."));
    EXPECT_TRUE(capture->capture().guideVisible());
    EXPECT_TRUE(capturePanel.showsEnrollSkip());
    capture->skipFaceUnlock();
    EXPECT_EQ(capture->step(), OnboardingStep::complete);
    EXPECT_FALSE(rig.settings.isFaceUnlockEnabled());
}

TEST(EnrollmentCapture, aCameraThatIsThereIsGrantedAndAskedForPoses)
{
    OnboardingRig rig;
    auto controller = rig.make();
    OnboardingPanelModel panel;
    panel.setFlow(controller.get());
    controller->advance();
    EXPECT_TRUE(panel.cameraGranted());
    EXPECT_EQ(panel.cameraDetail(), QStringLiteral("Allow Brimlet to recognize your face"));
    EXPECT_EQ(panel.cameraButtonTitle(), QStringLiteral("Granted"));
    auto capture = rig.capturing();
    EXPECT_EQ(capture->capture().enrollmentInstruction(), EnrollmentPoses::guidanceLine(EnrollmentPose::center));
}
