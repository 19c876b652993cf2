#include "AligningEmbedder.h"
#include "FaceFrameMeasurement.h"
#include "FaceRecognitionPipeline.h"
#include "ManualClock.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace FaceFrameMeasurement;

namespace {

QImage photo(const char *name)
{
    QImage image(QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/") + QString::fromLatin1(name));
    EXPECT_FALSE(image.isNull()) << name;
    return image;
}

// A 640 × 480 camera frame with two people: a smaller face on the left, a larger one on the
// right; the full-resolution source is twice the size.
CameraFrame twoPeople()
{
    QImage image(640, 480, QImage::Format_ARGB32);
    image.fill(QColor(90, 100, 110));
    QPainter painter(&image);
    painter.drawImage(QRect(40, 150, 170, 170), photo("John_Salley/000179_02159509.jpg"));
    painter.drawImage(QRect(360, 100, 240, 240), photo("John_Savage/000264_01099001.jpg"));
    painter.end();
    return CameraFrame{7, image, image.scaled(1280, 960), QSize(1280, 960)};
}

FaceRecognitionPipeline &pipeline()
{
    // The built-in descriptor: no model file is needed.
    static FaceRecognitionPipeline instance([]() -> std::unique_ptr<FaceEmbedder> {
        throw FaceRecognitionError(QStringLiteral("no model in tests"));
    });
    return instance;
}

} // namespace

// Landmarks count as reliable only when the face was aligned on five points: with the embedder
// that only crops, the same face's landmarks are present but not reliable.
TEST(FaceFrameMeasurementOnPhotos, landmarksAreReliableOnlyAfterTheFivePointAlignment)
{
    FaceRecognitionPipeline aligning([] { return std::make_unique<AligningEmbedder>(); });
    ASSERT_FALSE(aligning.usingFallbackEmbedder());
    struct Row {
        const char *tag;
        const FaceRecognitionPipeline &pipeline;
        AlignmentTier tier;
        bool reliable;
    } rows[] = {
        {"aligning embedder", aligning, AlignmentTier::fivePoint, true},
        {"cropping fallback", pipeline(), AlignmentTier::paddedCrop, false},
    };
    ManualClock clock;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto measured = measureFaceFrame(twoPeople(), row.pipeline, std::nullopt, clock);
        ASSERT_TRUE(measured);
        ASSERT_TRUE(measured->result.face.landmarks);
        EXPECT_FALSE(measured->liveness.landmarks.isEmpty());
        EXPECT_EQ(measured->result.alignmentTier, row.tier);
        EXPECT_EQ(measured->liveness.hasReliableLandmarks, row.reliable);
    }
}

TEST(FaceFrameMeasurementOnPhotos, measuresTheDominantFaceAndItsLivenessReadings)
{
    ManualClock clock;
    const CameraFrame frame = twoPeople();
    const auto largest = measureFaceFrame(frame, pipeline(), std::nullopt, clock);
    ASSERT_TRUE(largest);
    EXPECT_GT(largest->result.face.boundingBox.center().x(), 320) << "without a preference the larger face";
    EXPECT_FALSE(largest->result.embedding.empty());

    const LivenessFrame &liveness = largest->liveness;
    EXPECT_EQ(liveness.timestamp, clock.now());
    EXPECT_EQ(liveness.yaw, largest->result.face.yaw);
    ASSERT_TRUE(largest->result.face.landmarks);
    EXPECT_FALSE(liveness.landmarks.isEmpty());
    ASSERT_TRUE(liveness.interocularDistance);
    EXPECT_GT(*liveness.interocularDistance, 30);
    EXPECT_TRUE(liveness.leftEyeAspectRatio && liveness.rightEyeAspectRatio && liveness.noseOffsetRatio);
    EXPECT_TRUE(liveness.glare) << "a crop of the face from the source";

    // The face near the previous box is kept, though it is the smaller one.
    const QRectF leftBox = DetectedFace::normalizedBox(QRectF(40, 150, 170, 170), frame.image.size());
    const auto preferred = measureFaceFrame(frame, pipeline(), leftBox, clock);
    ASSERT_TRUE(preferred);
    EXPECT_LT(preferred->result.face.boundingBox.center().x(), 320);

    // Nobody where the previous face was: the whole frame is searched, and the larger face wins.
    const QRectF emptyCorner = DetectedFace::normalizedBox(QRectF(10, 10, 120, 120), frame.image.size());
    const auto elsewhere = measureFaceFrame(frame, pipeline(), emptyCorner, clock);
    ASSERT_TRUE(elsewhere);
    EXPECT_GT(elsewhere->result.face.boundingBox.center().x(), 320);
    EXPECT_EQ(elsewhere->result.face.boundingBox, largest->result.face.boundingBox);
}

TEST(FaceFrameMeasurementOnPhotos, aFrameWithoutAPersonGivesNothing)
{
    ManualClock clock;
    const QImage dogs = photo("scenes/dogs.jpg").scaled(640, 480, Qt::KeepAspectRatio);
    EXPECT_FALSE(measureFaceFrame(CameraFrame{1, dogs, dogs, dogs.size()}, pipeline(), std::nullopt, clock));
    QImage blank(640, 480, QImage::Format_ARGB32);
    blank.fill(Qt::black);
    EXPECT_FALSE(measureFaceFrame(CameraFrame{2, blank, blank, blank.size()}, pipeline(), std::nullopt, clock));
}
