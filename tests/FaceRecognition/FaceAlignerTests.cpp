#include "AlignmentTier.h"
#include "FaceAligner.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr QSize imageSize(320, 240);

// A region whose points sit at the given pixels (top-left origin) once turned back into pixels.
FaceLandmarkRegion regionAt(const QList<QPointF> &pixels, const QRectF &normalizedBox)
{
    FaceLandmarkRegion region;
    region.faceBoundingBox = normalizedBox;
    for (const QPointF &p : pixels) {
        region.normalizedPoints.append({(p.x() / imageSize.width() - normalizedBox.x()) / normalizedBox.width(),
                                        ((imageSize.height() - p.y()) / imageSize.height() - normalizedBox.y())
                                            / normalizedBox.height()});
    }
    return region;
}

// The mean position of the pixels of one colour in an aligned face, or (-1, -1) when there is none.
QPointF centreOf(const QImage &image, QRgb colour)
{
    QPointF sum;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            const QColor want(colour);
            if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) < 90) {
                sum += QPointF(x + 0.5, y + 0.5);
                ++count;
            }
        }
    }
    return count ? sum / count : QPointF(-1, -1);
}

// The similarity of a face drawn at `scale`, turned by `degrees` and moved to `offset`: where each
// reference point lies in the analysed image.
QPointF placed(const QPointF &reference, double scale, double degrees, const QPointF &offset)
{
    const double a = degrees * M_PI / 180.0;
    return {offset.x() + scale * (std::cos(a) * reference.x() - std::sin(a) * reference.y()),
            offset.y() + scale * (std::sin(a) * reference.x() + std::cos(a) * reference.y())};
}

struct Scene {
    QImage image;
    DetectedFace face;
    QPointF leftEye;   // where the eye with the smaller x is drawn
    QPointF rightEye;
};

// A white image with a red dot on the eye on the image's left and a blue dot on the other, and a
// face whose landmarks put the eyes, nose and mouth where a turned, scaled face would have them.
Scene makeScene(double degrees)
{
    const QList<QPointF> reference = FaceAligner::referencePoints();
    const QPointF offset(100, 40);
    QList<QPointF> points;
    for (const QPointF &r : reference)
        points.append(placed(r, 1.6, degrees, offset));

    Scene scene;
    scene.leftEye = points[0];
    scene.rightEye = points[1];
    scene.image = QImage(imageSize, QImage::Format_RGB32);
    scene.image.fill(Qt::white);
    QPainter painter(&scene.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 0, 0));
    painter.drawEllipse(scene.leftEye, 4, 4);
    painter.setBrush(QColor(0, 0, 255));
    painter.drawEllipse(scene.rightEye, 4, 4);
    painter.end();

    scene.face.imageSize = imageSize;
    scene.face.boundingBox = QRectF(offset, QSizeF(180, 180));
    scene.face.normalizedBoundingBox = DetectedFace::normalizedBox(scene.face.boundingBox, imageSize);
    const QRectF box = scene.face.normalizedBoundingBox;
    FaceLandmarks landmarks;
    landmarks.leftPupil = regionAt({points[0]}, box);
    landmarks.rightPupil = regionAt({points[1]}, box);
    // Eye contours a little off the pupils: the pupils must win.
    landmarks.leftEye = regionAt({points[0] + QPointF(-6, 5), points[0] + QPointF(0, 8)}, box);
    landmarks.rightEye = regionAt({points[1] + QPointF(6, 5), points[1] + QPointF(0, 8)}, box);
    landmarks.nose = regionAt({points[2] + QPointF(-3, 0), points[2] + QPointF(3, 0)}, box);
    landmarks.outerLips = regionAt({points[3], (points[3] + points[4]) / 2 + QPointF(0, 4), points[4]}, box);
    scene.face.landmarks = landmarks;
    return scene;
}

void expectNear(const QPointF &actual, const QPointF &expected, double tolerance)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

} // namespace

TEST(FaceAligner, bringsTheEyesOntoTheReferencePoints)
{
    const QList<QPointF> reference = FaceAligner::referencePoints();
    struct Row {
        const char *tag;
        double degrees;
        bool withNoseAndLips;
        bool withPupils;
        bool swapSides;  // the landmarks' "left" eye lies on the image's right
        AlignmentTier tier;
    } rows[] = {
        {"five points, upright", 0, true, true, false, AlignmentTier::fivePoint},
        {"five points, turned 20 degrees", 20, true, true, false, AlignmentTier::fivePoint},
        {"eyes only, turned -15 degrees", -15, false, true, false, AlignmentTier::twoPoint},
        {"eye sides swapped", 10, false, true, true, AlignmentTier::twoPoint},
        {"eye contours without pupils", 5, false, false, false, AlignmentTier::twoPoint},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        Scene scene = makeScene(row.degrees);
        FaceLandmarks &landmarks = *scene.face.landmarks;
        if (!row.withNoseAndLips) {
            landmarks.nose.reset();
            landmarks.outerLips.reset();
        }
        if (!row.withPupils) {
            landmarks.leftPupil.reset();
            landmarks.rightPupil.reset();
            const QRectF box = scene.face.normalizedBoundingBox;
            landmarks.leftEye = regionAt({scene.leftEye + QPointF(-5, 0), scene.leftEye + QPointF(5, 0)}, box);
            landmarks.rightEye = regionAt({scene.rightEye + QPointF(-5, 0), scene.rightEye + QPointF(5, 0)}, box);
        }
        if (row.swapSides) {
            std::swap(landmarks.leftPupil, landmarks.rightPupil);
            std::swap(landmarks.leftEye, landmarks.rightEye);
        }

        const std::optional<AlignedFace> aligned = FaceAligner::align(scene.face, scene.image);
        ASSERT_TRUE(aligned);
        EXPECT_EQ(aligned->tier, row.tier);
        EXPECT_EQ(aligned->image.size(), QSize(112, 112));
        expectNear(centreOf(aligned->image, qRgb(255, 0, 0)), reference[0], 1.0);
        expectNear(centreOf(aligned->image, qRgb(0, 0, 255)), reference[1], 1.0);
    }
}

TEST(FaceAligner, fallsBackTierByTier)
{
    struct Row {
        const char *tag;
        void (*strip)(FaceLandmarks &);
        bool keepLandmarks;
        AlignmentTier tier;
    } rows[] = {
        {"all regions", [](FaceLandmarks &) {}, true, AlignmentTier::fivePoint},
        {"no nose", [](FaceLandmarks &l) { l.nose.reset(); }, true, AlignmentTier::twoPoint},
        {"no outer lips", [](FaceLandmarks &l) { l.outerLips->normalizedPoints.clear(); }, true, AlignmentTier::twoPoint},
        {"no left eye at all", [](FaceLandmarks &l) { l.leftPupil.reset(); l.leftEye.reset(); }, true,
         AlignmentTier::paddedCrop},
        {"no landmarks", [](FaceLandmarks &) {}, false, AlignmentTier::paddedCrop},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        Scene scene = makeScene(0);
        row.strip(*scene.face.landmarks);
        if (!row.keepLandmarks)
            scene.face.landmarks.reset();
        const std::optional<AlignedFace> aligned = FaceAligner::align(scene.face, scene.image);
        ASSERT_TRUE(aligned);
        EXPECT_EQ(aligned->tier, row.tier);
        EXPECT_EQ(aligned->image.size(), QSize(112, 112));
    }
}

TEST(FaceAligner, paddedCropIsClippedToTheImageAndFailsOutsideIt)
{
    // Green where the grown box meets the image, blue beyond: a clipped crop shows only green.
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QPainter(&image).fillRect(QRect(0, 0, 120, 120), QColor(0, 255, 0));
    DetectedFace face;
    face.imageSize = image.size();
    face.boundingBox = QRectF(0, 0, 100, 100);
    face.normalizedBoundingBox = DetectedFace::normalizedBox(face.boundingBox, image.size());

    const std::optional<AlignedFace> aligned = FaceAligner::align(face, image);
    ASSERT_TRUE(aligned);
    EXPECT_EQ(aligned->tier, AlignmentTier::paddedCrop);
    EXPECT_EQ(aligned->image.size(), QSize(112, 112));
    for (const QPoint p : {QPoint(0, 0), QPoint(111, 111), QPoint(56, 56)})
        EXPECT_EQ(QColor(aligned->image.pixel(p)), QColor(0, 255, 0)) << p.x() << "," << p.y();

    face.boundingBox = QRectF(500, 500, 50, 50);
    EXPECT_FALSE(FaceAligner::align(face, image));
}

TEST(AlignmentTier, valuesRoundTripAndOthersAreRejected)
{
    for (AlignmentTier tier : {AlignmentTier::fivePoint, AlignmentTier::twoPoint, AlignmentTier::paddedCrop})
        EXPECT_EQ(AlignmentTiers::fromValue(AlignmentTiers::valueOf(tier)), tier);
    EXPECT_EQ(AlignmentTiers::fromValue(QStringLiteral("5-point")), AlignmentTier::fivePoint);
    EXPECT_EQ(AlignmentTiers::valueOf(AlignmentTier::twoPoint), QStringLiteral("2-point (eyes only)"));
    EXPECT_EQ(AlignmentTiers::valueOf(AlignmentTier::paddedCrop), QStringLiteral("padded crop (no alignment)"));
    for (const char *other : {"5-Point", "", "fivePoint"})
        EXPECT_FALSE(AlignmentTiers::fromValue(QString::fromUtf8(other))) << other;
}
