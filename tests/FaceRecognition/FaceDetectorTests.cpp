#include "FaceDetector.h"
#include "FaceLandmarkDetector.h"
#include "FaceRecognitionError.h"
#include "LandmarkGeometry.h"

#include <gtest/gtest.h>

namespace {

// Answers with fixed boxes (in the scanned image's pixels) and 68 points per face, and records
// what it was asked.
class FakeFaceLandmarkDetector : public FaceLandmarkDetector {
public:
    QList<QRectF> boxes;
    std::optional<QList<QRectF>> boxesOfOneLevel;  // what a one-level scan finds, when not `boxes`
    QList<std::pair<QSize, int>> shortScans;       // scanned size and levels, in order
    bool failLandmarks = false;
    QSize scannedSize;
    int pyramidLevels = 0;  // of the last short scan
    QSize landmarkImageSize;
    int landmarkCalls = 0;
    QList<QRectF> landmarkBoxes;

    QList<QRectF> detectFaceRectangles(const cv::Mat &grey) override
    {
        scannedSize = QSize(grey.cols, grey.rows);
        return boxes;
    }

    QList<QRectF> detectFaceRectanglesUpTo(const cv::Mat &grey, int levels) override
    {
        pyramidLevels = levels;
        shortScans.append({QSize(grey.cols, grey.rows), levels});
        if (levels == 1 && boxesOfOneLevel) {
            scannedSize = QSize(grey.cols, grey.rows);
            return *boxesOfOneLevel;
        }
        return detectFaceRectangles(grey);
    }

    QList<QList<QPointF>> detectLandmarks(const cv::Mat &grey, const QList<QRectF> &faces) override
    {
        ++landmarkCalls;
        if (failLandmarks)
            throw FaceDetectionError(QStringLiteral("landmarks failed"));
        landmarkImageSize = QSize(grey.cols, grey.rows);
        landmarkBoxes = faces;
        QList<QList<QPointF>> result;
        for (const QRectF &face : faces) {
            const QSizeF size = face.size() * landmarkScale;
            QRectF spread(QPointF(), size);
            spread.moveCenter(face.center() + landmarkOffset);
            result.append(pointsIn(spread));
        }
        return result;
    }

    // Shifts and scales the points about the box's centre: landmarks that do not fill the box.
    QPointF landmarkOffset;
    double landmarkScale = 1.0;

    // 68 distinct points spread over the box, touching its four sides.
    static QList<QPointF> pointsIn(const QRectF &box)
    {
        QList<QPointF> points;
        for (int i = 0; i < 68; ++i)
            points.append({box.x() + box.width() * (i % 9) / 8.0, box.y() + box.height() * (i / 9) / 7.0});
        return points;
    }
};

QImage frame(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(120, 110, 100));
    return image;
}

} // namespace

TEST(FaceDetector, imageWithoutFacesAsksForNoLandmarks)
{
    FakeFaceLandmarkDetector detector;
    EXPECT_TRUE(FaceDetector::detectFaces(frame(640, 480), detector).isEmpty());
    EXPECT_EQ(detector.landmarkCalls, 0);
}

TEST(FaceDetector, scansADownscaledImageAndMapsEverythingBack)
{
    FakeFaceLandmarkDetector detector;
    // 640 x 480 is scanned at 512 x 384: a box there is 1.25 times larger in the frame.
    detector.boxes = {QRectF(80, 40, 160, 160), QRectF(400, 300, 40, 48)};
    const QList<DetectedFace> faces = FaceDetector::detectFaces(frame(640, 480), detector);

    EXPECT_EQ(detector.scannedSize, QSize(512, 384));
    EXPECT_EQ(detector.landmarkImageSize, QSize(640, 480));
    ASSERT_EQ(faces.size(), 2);
    const DetectedFace &face = faces.first();
    EXPECT_EQ(face.boundingBox, QRectF(100, 50, 200, 200));
    EXPECT_EQ(face.imageSize, QSize(640, 480));
    const QRectF n = face.normalizedBoundingBox;
    EXPECT_DOUBLE_EQ(n.x(), 100.0 / 640);
    EXPECT_DOUBLE_EQ(n.y(), 1.0 - 250.0 / 480);  // bottom-left origin
    EXPECT_DOUBLE_EQ(n.width(), 200.0 / 640);
    EXPECT_DOUBLE_EQ(n.height(), 200.0 / 480);
    EXPECT_EQ(faces[1].boundingBox, QRectF(500, 375, 50, 60));
    EXPECT_EQ(detector.landmarkBoxes, (QList<QRectF>{faces[0].boundingBox, faces[1].boundingBox}));

    // The landmark regions give the detector's pixels back exactly.
    ASSERT_TRUE(face.landmarks);
    const QList<QPointF> points = FakeFaceLandmarkDetector::pointsIn(face.boundingBox);
    const QSizeF size(640, 480);
    const QList<QPointF> contour = LandmarkGeometry::imagePoints(*face.landmarks->faceContour, size);
    ASSERT_EQ(contour.size(), 17);
    for (int i = 0; i < 17; ++i) {
        EXPECT_NEAR(contour[i].x(), points[i].x(), 1e-9);
        EXPECT_NEAR(contour[i].y(), points[i].y(), 1e-9);
    }
    const QList<QPointF> lips = LandmarkGeometry::imagePoints(*face.landmarks->outerLips, size);
    ASSERT_EQ(lips.size(), 12);
    EXPECT_NEAR(lips[0].x(), points[48].x(), 1e-9);
    // A pupil is the centre of its eye's six points.
    QPointF eye;
    for (int i = 36; i < 42; ++i)
        eye += points[i] / 6.0;
    const QPointF pupil = LandmarkGeometry::imagePoints(*face.landmarks->leftPupil, size).value(0);
    EXPECT_NEAR(pupil.x(), eye.x(), 1e-9);
    EXPECT_NEAR(pupil.y(), eye.y(), 1e-9);
    EXPECT_TRUE(face.quality);
}

TEST(FaceDetector, smallImagesAreScannedAsTheyAre)
{
    FakeFaceLandmarkDetector detector;
    detector.boxes = {QRectF(10, 10, 50, 50)};
    const QList<DetectedFace> faces = FaceDetector::detectFaces(frame(320, 240), detector);
    EXPECT_EQ(detector.scannedSize, QSize(320, 240));
    ASSERT_EQ(faces.size(), 1);
    EXPECT_EQ(faces[0].boundingBox, QRectF(10, 10, 50, 50));
}

TEST(FaceDetector, detectorFailuresAreThrownWithoutAPartialList)
{
    FakeFaceLandmarkDetector detector;
    detector.boxes = {QRectF(80, 40, 160, 160)};
    detector.failLandmarks = true;
    EXPECT_THROW(FaceDetector::detectFaces(frame(640, 480), detector), FaceDetectionError);
    EXPECT_THROW(FaceDetector::detectFaces(QImage(), detector), FaceDetectionError);
}

// Around the previous face only the region holding it and its neighbourhood is scanned, at the
// scale that makes that face the middle size of a three-level scan; boxes come back in frame
// pixels and landmarks are placed on the whole frame.
TEST(FaceDetector, nearAPreviousFaceOnlyItsNeighbourhoodIsScanned)
{
    struct Row {
        const char *tag;
        QRectF previous;    // frame pixels
        QSize scannedSize;  // zero: nothing scanned
    } rows[] = {
        // The region is 1.6 times the face's side, scaled by 96 / (0.92 x side): 167 pixels.
        {"face in the middle", QRectF(228, 148, 184, 184), QSize(167, 167)},
        {"face at the frame's corner: the region is clipped", QRectF(0, 0, 184, 184), QSize(136, 136)},
        {"small face: the region is enlarged", QRectF(300, 200, 80, 80), QSize(167, 167)},
        {"no area", QRectF(300, 200, 0, 0), QSize()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeFaceLandmarkDetector detector;
        detector.boxes = {QRectF(0, 0, 96, 96)};
        const QRectF near = DetectedFace::normalizedBox(row.previous, QSize(640, 480));
        const QList<DetectedFace> faces = FaceDetector::detectFacesNear(frame(640, 480), near, detector);
        if (row.scannedSize.isEmpty()) {
            EXPECT_TRUE(faces.isEmpty());
            EXPECT_EQ(detector.scannedSize, QSize());
            continue;
        }
        EXPECT_NEAR(detector.scannedSize.width(), row.scannedSize.width(), 1);
        EXPECT_NEAR(detector.scannedSize.height(), row.scannedSize.height(), 1);
        EXPECT_EQ(detector.pyramidLevels, 3);
        EXPECT_EQ(detector.landmarkImageSize, QSize(640, 480));
        ASSERT_EQ(faces.size(), 1);
        // The scan's middle size is the previous face's detector box, 0.92 of its landmark box.
        const double side = 0.92 * std::max(row.previous.width(), row.previous.height());
        EXPECT_NEAR(detector.landmarkBoxes.value(0).width(), side, 1.5);
        EXPECT_NEAR(faces.first().boundingBox.width(), side, 1.5);
        const QRectF region = row.previous.adjusted(-0.3 * side / 0.92, -0.3 * side / 0.92, 0.3 * side / 0.92,
                                                    0.3 * side / 0.92)
                                  .intersected(QRectF(0, 0, 640, 480));
        EXPECT_NEAR(faces.first().boundingBox.x(), region.x(), 1);
        EXPECT_NEAR(faces.first().boundingBox.y(), region.y(), 1);
    }
}

// A tracked face is looked for first at one level, at the scale that makes the previous face the
// detector's window; the three-level scan follows only when that finds no face of nearly the
// previous size.
TEST(FaceDetector, nearAPreviousFaceOneLevelAtItsSizeIsTriedFirst)
{
    const QRectF previous(228, 148, 184, 184);
    // The single level's region of 1.24 times the face's side at 80 / (0.92 x side): 109 pixels;
    // the short pyramid's of 1.6 times it, as above.
    const std::pair<QSize, int> oneLevel{QSize(109, 109), 1};
    const std::pair<QSize, int> threeLevels{QSize(167, 167), 3};
    struct Row {
        const char *tag;
        QList<QRectF> foundAtOneLevel;  // in the scanned region's pixels
        QList<std::pair<QSize, int>> scans;
        double width;  // of the face returned, 0.92 of the previous face's landmark box by default
    } rows[] = {
        {"the face at its size", {QRectF(20, 20, 80, 80)}, {oneLevel}, 0.92 * 184},
        {"no face at that size", {}, {oneLevel, threeLevels}, 0.92 * 184},
        {"a face 15 % larger than the window", {QRectF(20, 20, 92, 92)}, {oneLevel, threeLevels}, 0.92 * 184},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeFaceLandmarkDetector detector;
        // The fake's landmarks fill the box: the detector box is the face's landmark box here.
        detector.landmarkScale = 1 / 0.92;
        detector.boxes = {QRectF(0, 0, 96, 96)};
        detector.boxesOfOneLevel = row.foundAtOneLevel;
        const QList<DetectedFace> faces = FaceDetector::detectFacesNear(
            frame(640, 480), DetectedFace::normalizedBox(previous, QSize(640, 480)), detector);
        ASSERT_EQ(detector.shortScans.size(), row.scans.size());
        for (qsizetype i = 0; i < row.scans.size(); ++i) {
            EXPECT_NEAR(detector.shortScans[i].first.width(), row.scans[i].first.width(), 1);
            EXPECT_EQ(detector.shortScans[i].second, row.scans[i].second);
        }
        ASSERT_EQ(faces.size(), 1);
        EXPECT_NEAR(detector.landmarkBoxes.value(0).width(), row.width, 1.5);
    }
}

// The detector's boxes come in steps of its scanning window; the face box follows the landmarks.
TEST(FaceDetector, theFaceBoxIsTheRectangleAroundTheLandmarks)
{
    struct Row {
        const char *tag;
        QPointF offset;
        double scale;
        QRectF expected;  // in the 640 x 480 frame; the detector box maps to (100, 50, 200, 200)
    } rows[] = {
        {"landmarks fill the detector box", {0, 0}, 1.0, QRectF(100, 50, 200, 200)},
        {"a face 12 % narrower than the window", {0, 0}, 0.88, QRectF(112, 62, 176, 176)},
        {"a face 9 % wider than the window", {0, 0}, 1.09, QRectF(91, 41, 218, 218)},
        {"landmarks off the box's centre", {-30, 14}, 1.0, QRectF(70, 64, 200, 200)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        FakeFaceLandmarkDetector detector;
        detector.boxes = {QRectF(80, 40, 160, 160)};
        detector.landmarkOffset = row.offset;
        detector.landmarkScale = row.scale;
        const QList<DetectedFace> faces = FaceDetector::detectFaces(frame(640, 480), detector);
        ASSERT_EQ(faces.size(), 1);
        const DetectedFace &face = faces.first();
        EXPECT_NEAR(face.boundingBox.x(), row.expected.x(), 1e-9);
        EXPECT_NEAR(face.boundingBox.y(), row.expected.y(), 1e-9);
        EXPECT_NEAR(face.boundingBox.width(), row.expected.width(), 1e-9);
        EXPECT_NEAR(face.boundingBox.height(), row.expected.height(), 1e-9);
        // The normalised box (what the minimum face width is compared with) is the same box.
        EXPECT_NEAR(face.normalizedBoundingBox.width(), row.expected.width() / 640, 1e-12);
        EXPECT_NEAR(face.normalizedBoundingBox.y(), 1.0 - row.expected.bottom() / 480, 1e-12);
        // Landmarks still come back exactly in pixels.
        const QList<QPointF> contour = LandmarkGeometry::imagePoints(*face.landmarks->faceContour, QSizeF(640, 480));
        EXPECT_NEAR(contour.first().x(), row.expected.left(), 1e-9);
    }
}

TEST(FaceDetector, landmarkBoundsNeedFinitePointsAndAnArea)
{
    struct Row {
        const char *tag;
        QList<QPointF> points;
        std::optional<QRectF> expected;
    } rows[] = {
        {"no points", {}, std::nullopt},
        {"spread points", {{3, 9}, {12, 4}, {7, 20}}, QRectF(3, 4, 9, 16)},
        {"all on one vertical line", {{5, 1}, {5, 9}}, std::nullopt},
        {"all on one horizontal line", {{1, 5}, {9, 5}}, std::nullopt},
        {"a NaN point", {{0, 0}, {qQNaN(), 4}, {8, 8}}, std::nullopt},
        {"an infinite point", {{0, 0}, {8, qInf()}}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(FaceDetector::landmarkBounds(row.points), row.expected);
    }
}
