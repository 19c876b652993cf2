#include "FaceFrameMeasurement.h"

#include <gtest/gtest.h>

using namespace FaceFrameMeasurement;

TEST(FaceFrameMeasurement, glareCropIsTheGrownFaceBoxClippedToTheSource)
{
    struct Row {
        const char *tag;
        QRectF faceBox;
        QSize imageSize, sourceSize;
        std::optional<QRect> crop;
    } rows[] = {
        {"inside, source twice the image", {100, 100, 100, 200}, {640, 480}, {1280, 960}, QRect(170, 140, 260, 520)},
        {"touching the left and top edges", {0, 0, 100, 100}, {640, 480}, {640, 480}, QRect(0, 0, 115, 115)},
        {"grown box outside the source", {-400, -400, 100, 100}, {640, 480}, {640, 480}, std::nullopt},
        {"empty analysed image", {10, 10, 100, 100}, {0, 480}, {640, 480}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(glareCropRect(row.faceBox, row.imageSize, row.sourceSize), row.crop);
    }
}

TEST(FaceFrameMeasurement, glareCropIsCappedAt448Pixels)
{
    QImage source(2000, 1200, QImage::Format_ARGB32);
    source.fill(Qt::gray);
    struct Row {
        const char *tag;
        QRect rect;
        QSize size;
    } rows[] = {
        {"448 is kept", {0, 0, 448, 300}, {448, 300}},
        {"896 is halved", {10, 10, 896, 600}, {448, 300}},
        {"taller than wide", {0, 0, 500, 1000}, {224, 448}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(glareCrop(source, row.rect).size(), row.size);
    }
}

namespace {

// A region of the given points (normalised to a face box that fills a 100 × 100 image).
FaceLandmarkRegion region(QList<QPointF> points)
{
    return FaceLandmarkRegion{std::move(points), QRectF(0, 0, 1, 1)};
}

FaceLandmarks face()
{
    FaceLandmarks landmarks;
    landmarks.leftEye = region({{0.2, 0.6}, {0.3, 0.62}, {0.4, 0.6}, {0.3, 0.58}});
    landmarks.rightEye = region({{0.6, 0.6}, {0.7, 0.62}, {0.8, 0.6}, {0.7, 0.58}});
    landmarks.leftPupil = region({{0.3, 0.6}});
    landmarks.rightPupil = region({{0.7, 0.6}});
    landmarks.nose = region({{0.55, 0.4}, {0.55, 0.5}, {0.55, 0.45}});
    return landmarks;
}

} // namespace

TEST(FaceFrameMeasurement, landmarkGeometryFillsTheLivenessFields)
{
    const QSizeF imageSize(100, 100);
    LivenessFrame frame;
    fillLandmarkGeometry(frame, face(), imageSize);
    EXPECT_EQ(frame.landmarks.size(), 4 + 4 + 3);  // eyes and nose; the pupils are not landmark points
    ASSERT_TRUE(frame.interocularDistance);
    EXPECT_NEAR(*frame.interocularDistance, 40, 1e-9);
    ASSERT_TRUE(frame.leftEyeAspectRatio && frame.rightEyeAspectRatio);
    EXPECT_NEAR(*frame.leftEyeAspectRatio, 0.2, 1e-9);
    ASSERT_TRUE(frame.noseOffsetRatio);
    EXPECT_NEAR(*frame.noseOffsetRatio, 0.125, 1e-9);  // 5 pixels right of the midpoint, 40 apart
}

TEST(FaceFrameMeasurement, noseOffsetFallsBackToEyeCentresAndNeedsEveryPart)
{
    const QSizeF imageSize(100, 100);
    FaceLandmarks noPupils = face();
    noPupils.leftPupil.reset();
    noPupils.rightPupil.reset();
    FaceLandmarks noNose = face();
    noNose.nose.reset();
    FaceLandmarks noRightEye = face();
    noRightEye.rightPupil.reset();
    noRightEye.rightEye.reset();
    struct Row {
        const char *tag;
        FaceLandmarks landmarks;
        std::optional<double> distance;
        std::optional<double> ratio;
    } rows[] = {
        {"eye contours instead of pupils", noPupils, 40.0, 0.125},
        {"no nose", noNose, 40.0, std::nullopt},
        {"no right eye", noRightEye, 40.0, std::nullopt},
        {"zero distance", face(), 0.0, std::nullopt},
        {"no distance", face(), std::nullopt, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto ratio = noseOffsetRatio(row.landmarks, imageSize, row.distance);
        ASSERT_EQ(ratio.has_value(), row.ratio.has_value());
        if (ratio) {
            EXPECT_NEAR(*ratio, *row.ratio, 1e-9);
        }
    }
}
