#include "AligningEmbedder.h"
#include "FaceDetector.h"
#include "FaceEmbedder.h"
#include "FaceRecognitionError.h"
#include "FaceRecognitionPipeline.h"
#include "OnboardingRig.h"
#include "PipelineEnrollmentFrameAnalyzer.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A camera frame: the photo of a face, 300 pixels wide, centred on a 640 x 480 grey canvas.
QImage cameraFrame(const char *photo)
{
    const QImage face(QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/") + QString::fromLatin1(photo));
    EXPECT_FALSE(face.isNull()) << photo;
    QImage frame(640, 480, QImage::Format_ARGB32);
    frame.fill(QColor(96, 104, 112));
    QPainter painter(&frame);
    painter.drawImage(QRect(170, 90, 300, 300), face);
    return frame;
}

} // namespace

// Real photos through the real detector and head-pose estimate: a frontal face fills the centre
// pose and the capture then waits on the first turned pose, which a photo cannot show.
TEST(EnrollmentOnPhotos, aFrontalFaceFillsTheCentrePoseAndTheCaptureWaitsForTheTurn)
{
    OnboardingRig rig;
    OnboardingController::Services services = rig.services();
    services.makeAnalyzer = [] {
        return std::make_unique<PipelineEnrollmentFrameAnalyzer>(
            std::make_unique<FaceRecognitionPipeline>([] { return std::make_unique<AligningEmbedder>(); }));
    };
    OnboardingController controller(services, OnboardingController::Variant::firstRun,
                                     OnboardingController::EnrollmentTarget::newIdentity());
    controller.navigator().setStep(OnboardingStep::selectCamera);
    controller.advance();
    rig.clock.runPending();
    ASSERT_TRUE(controller.camera()->isRunning());

    const QImage frame = cameraFrame("John_Savage/000264_01099001.jpg");
    for (int i = 0; i < 60; ++i) {
        rig.camera->publish(frame);
        OnboardingRig::settle();
        rig.clock.advance(100ms);
    }
    ASSERT_TRUE(controller.capture().faceDetected());
    ASSERT_TRUE(controller.capture().currentYaw() && controller.capture().currentPitch());
    EXPECT_FALSE(controller.capture().isTooFar());
    ASSERT_EQ(controller.capture().collectedSamples().size(), 4u)
        << "yaw " << *controller.capture().currentYaw() << " pitch " << *controller.capture().currentPitch();
    for (const auto &sample : controller.capture().collectedSamples()) {
        EXPECT_EQ(sample.pose, EnrollmentPose::center);
        EXPECT_EQ(sample.embedding, (std::vector<float>{1, 0, 0}));
        ASSERT_TRUE(sample.quality);
        EXPECT_GE(*sample.quality, 0.32f);
    }
    EXPECT_EQ(controller.capture().currentPoseIndex(), 1);
    EXPECT_EQ(controller.capture().enrollmentInstruction(), QStringLiteral("Turn your head slightly left"));
    EXPECT_FALSE(controller.capture().enrollmentComplete());
}

// The same photo shrunk below the width floor is too far; an empty frame has no face.
TEST(EnrollmentOnPhotos, theAnalysisReportsTooFarAndNoFace)
{
    PipelineEnrollmentFrameAnalyzer analyzer(
        std::make_unique<FaceRecognitionPipeline>([] { return std::make_unique<AligningEmbedder>(); }));
    const QImage frame = cameraFrame("John_Savage/000264_01099001.jpg");
    EXPECT_EQ(analyzer.analyze(frame, 0.2f).kind, EnrollFrameOutcome::Kind::ready);
    EXPECT_EQ(analyzer.analyze(frame, 0.9f).kind, EnrollFrameOutcome::Kind::tooFar);
    QImage empty(640, 480, QImage::Format_ARGB32);
    empty.fill(Qt::gray);
    EXPECT_EQ(analyzer.analyze(empty, 0.2f).kind, EnrollFrameOutcome::Kind::noFace);
    EXPECT_EQ(analyzer.embedderInfo().modelIdentifier, QStringLiteral("aligning-stand-in"));
}
