#include "LandmarkGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace LandmarkGeometry;

namespace {

const QSizeF kImage(200, 100);

// A region whose face box is the whole image, so normalised points are plain image fractions.
FaceLandmarkRegion regionAtPixels(const QList<QPointF> &topLeftPixels, const QSizeF &image = kImage)
{
    FaceLandmarkRegion region;
    region.faceBoundingBox = QRectF(0, 0, 1, 1);
    for (const QPointF &p : topLeftPixels)
        region.normalizedPoints.append({p.x() / image.width(), (image.height() - p.y()) / image.height()});
    return region;
}

void expectNear(const QPointF &actual, const QPointF &expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// A perspective mapping with all eight degrees of freedom in use.
const Homography kTrueHomography{{{{1.1, 0.05, 12.0}, {-0.08, 0.95, -7.0}, {0.0004, -0.0003, 1.0}}}};

QList<QPointF> gridPoints(int count)
{
    QList<QPointF> points;
    for (int i = 0; i < count; ++i)
        points.append({20.0 + 31.0 * (i % 5) + 2.0 * i, 15.0 + 23.0 * (i / 5) + 4.0 * (i % 3)});
    return points;
}

QList<QPointF> projected(const Homography &h, const QList<QPointF> &points)
{
    QList<QPointF> result;
    for (const QPointF &p : points)
        result.append(h.project(p));
    return result;
}

} // namespace

TEST(LandmarkRegion, valuesRoundTripAndUnknownTextGivesNone)
{
    ASSERT_EQ(LandmarkRegions::allCases().size(), 10);
    EXPECT_EQ(LandmarkRegions::allCases().first(), LandmarkRegion::leftEye);
    EXPECT_EQ(LandmarkRegions::allCases().last(), LandmarkRegion::medianLine);
    for (LandmarkRegion region : LandmarkRegions::allCases())
        EXPECT_EQ(LandmarkRegions::fromValue(LandmarkRegions::valueOf(region)), region);
    EXPECT_EQ(LandmarkRegions::valueOf(LandmarkRegion::noseCrest), QStringLiteral("noseCrest"));
    EXPECT_FALSE(LandmarkRegions::fromValue(QStringLiteral("leftPupil")));
    EXPECT_FALSE(LandmarkRegions::fromValue(QStringLiteral("LeftEye")));
}

TEST(LandmarkGeometry, imagePointsFlipToTopLeftOrigin)
{
    FaceLandmarkRegion region;
    region.faceBoundingBox = QRectF(0.25, 0.5, 0.5, 0.25);
    region.normalizedPoints = {{0.5, 0.5}, {0.0, 0.0}};
    const QList<QPointF> points = imagePoints(region, kImage);
    ASSERT_EQ(points.size(), 2);
    // Bottom-left (100, 62.5) and (50, 50) become top-left (100, 37.5) and (50, 50).
    expectNear(points[0], {100, 37.5});
    expectNear(points[1], {50, 50});
}

TEST(LandmarkGeometry, centroidAndEyeAspectRatio)
{
    struct Row {
        const char *tag;
        QList<QPointF> points;
        std::optional<QPointF> centroid;
        std::optional<double> aspect;
    };
    const Row rows[] = {
        {"no points", {}, std::nullopt, std::nullopt},
        {"single point", {{30, 40}}, QPointF(30, 40), std::nullopt},
        {"two points", {{30, 40}, {50, 40}}, QPointF(40, 40), std::nullopt},
        {"all on one x", {{30, 40}, {30, 50}, {30, 45}}, QPointF(30, 45), std::nullopt},
        {"open eye", {{10, 50}, {20, 44}, {30, 50}, {20, 56}}, QPointF(20, 50), 12.0 / 20.0},
        {"closed eye", {{10, 50}, {20, 49}, {30, 50}, {20, 51}}, QPointF(20, 50), 2.0 / 20.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const FaceLandmarkRegion region = regionAtPixels(row.points);
        const auto c = centroid(region, kImage);
        ASSERT_EQ(c.has_value(), row.centroid.has_value());
        if (c) {
            expectNear(*c, *row.centroid);
        }
        const auto aspect = boundingBoxAspectRatio(region, kImage);
        ASSERT_EQ(aspect.has_value(), row.aspect.has_value());
        if (aspect) {
            EXPECT_NEAR(*aspect, *row.aspect, 1e-9);
        }
    }
}

TEST(LandmarkGeometry, interocularDistancePrefersPupilsThenEyeContours)
{
    const auto leftEye = regionAtPixels({{40, 50}, {60, 50}});     // centre (50, 50)
    const auto rightEye = regionAtPixels({{130, 50}, {150, 50}});  // centre (140, 50)
    const auto leftPupil = regionAtPixels({{52, 50}});
    const auto rightPupil = regionAtPixels({{142, 50}});
    struct Row {
        const char *tag;
        FaceLandmarks landmarks;
        std::optional<double> expected;
    };
    FaceLandmarks pupils;
    pupils.leftEye = leftEye;
    pupils.rightEye = rightEye;
    pupils.leftPupil = regionAtPixels({{50, 50}});
    pupils.rightPupil = regionAtPixels({{150, 80}});
    FaceLandmarks contoursOnly;
    contoursOnly.leftEye = leftEye;
    contoursOnly.rightEye = rightEye;
    FaceLandmarks emptyPupil = contoursOnly;
    emptyPupil.leftPupil = FaceLandmarkRegion{};
    emptyPupil.rightPupil = rightPupil;
    FaceLandmarks noLeft;
    noLeft.rightEye = rightEye;
    noLeft.rightPupil = rightPupil;
    FaceLandmarks samePoint;
    samePoint.leftPupil = leftPupil;
    samePoint.rightPupil = leftPupil;
    const Row rows[] = {
        {"pupils", pupils, std::hypot(100.0, 30.0)},
        {"eye contours", contoursOnly, 90.0},
        {"empty pupil falls back", emptyPupil, 92.0},
        {"no left eye at all", noLeft, std::nullopt},
        {"coincident centres", samePoint, 0.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto distance = interocularDistance(row.landmarks, kImage);
        ASSERT_EQ(distance.has_value(), row.expected.has_value());
        if (distance) {
            EXPECT_NEAR(*distance, *row.expected, 1e-9);
        }
    }
}

TEST(LandmarkGeometry, allPointsVisitsPresentRegionsInOrderWithIndices)
{
    FaceLandmarks landmarks;
    landmarks.nose = regionAtPixels({{100, 50}, {101, 60}});
    landmarks.leftEye = regionAtPixels({{50, 40}, {60, 40}, {55, 38}});
    landmarks.faceContour = regionAtPixels({{20, 20}});
    landmarks.leftPupil = regionAtPixels({{55, 40}});  // pupils are not regions of their own
    const QList<LandmarkPoint> points = allPoints(landmarks, kImage);
    ASSERT_EQ(points.size(), 6);
    const std::pair<LandmarkRegion, int> expected[] = {
        {LandmarkRegion::leftEye, 0}, {LandmarkRegion::leftEye, 1}, {LandmarkRegion::leftEye, 2},
        {LandmarkRegion::nose, 0},    {LandmarkRegion::nose, 1},    {LandmarkRegion::faceContour, 0},
    };
    for (int i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].region, expected[i].first);
        EXPECT_EQ(points[i].indexInRegion, expected[i].second);
    }
    expectNear(points[4].point, {101, 60});
}

TEST(LandmarkGeometry, similarityTransformRecoversScaleRotationAndTranslation)
{
    const QList<QPointF> source{{10, 10}, {50, 12}, {30, 40}, {22, 60}};
    const auto identity = solveSimilarityTransform(source, source);
    ASSERT_TRUE(identity);
    EXPECT_NEAR(identity->m11(), 1, 1e-12);
    EXPECT_NEAR(identity->m12(), 0, 1e-12);
    EXPECT_NEAR(identity->dx(), 0, 1e-9);
    EXPECT_NEAR(identity->dy(), 0, 1e-9);

    // Scale 1.5, rotation 30 degrees, shift (7, -3).
    const double a = 1.5 * std::cos(M_PI / 6), b = 1.5 * std::sin(M_PI / 6);
    QList<QPointF> destination;
    for (const QPointF &p : source)
        destination.append({a * p.x() - b * p.y() + 7, b * p.x() + a * p.y() - 3});
    const auto fitted = solveSimilarityTransform(source, destination);
    ASSERT_TRUE(fitted);
    for (int i = 0; i < source.size(); ++i)
        expectNear(fitted->map(source[i]), destination[i], 1e-9);

    EXPECT_FALSE(solveSimilarityTransform({{1, 1}}, {{2, 2}}));
    EXPECT_FALSE(solveSimilarityTransform({{1, 1}, {1, 1}}, {{2, 2}, {3, 3}}));
    EXPECT_FALSE(solveSimilarityTransform(source, destination.mid(0, 3)));
}

TEST(LandmarkGeometry, homographyThroughFourPairsIsExact)
{
    const QList<QPointF> source{{10, 10}, {190, 20}, {180, 90}, {15, 80}};
    const QList<QPointF> destination = projected(kTrueHomography, source);
    const auto fitted = solveHomography(source, destination);
    ASSERT_TRUE(fitted);
    for (const QPointF &probe : {QPointF(100, 50), QPointF(30, 70), QPointF(160, 15)})
        expectNear(fitted->project(probe), kTrueHomography.project(probe), 1e-6);
}

TEST(LandmarkGeometry, homographyRefusesDegenerateInput)
{
    const QList<QPointF> source = gridPoints(6);
    const QList<QPointF> destination = projected(kTrueHomography, source);
    struct Row {
        const char *tag;
        QList<QPointF> from;
        QList<QPointF> to;
        std::optional<QList<double>> weights;
    };
    const Row rows[] = {
        {"three pairs", source.mid(0, 3), destination.mid(0, 3), std::nullopt},
        {"lengths differ", source, destination.mid(0, 5), std::nullopt},
        {"weight count differs", source, destination, QList<double>{1, 1, 1}},
        {"three positive weights", source, destination, QList<double>{1, 1, 0, 0, -1, 1}},
        {"coincident sources", QList<QPointF>(6, QPointF(5, 5)), destination, std::nullopt},
        {"collinear points", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}},
         std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_FALSE(solveHomography(row.from, row.to, row.weights));
    }
}

TEST(LandmarkGeometry, robustHomographyDropsAnOutlier)
{
    const QList<QPointF> source = gridPoints(10);
    QList<QPointF> destination = projected(kTrueHomography, source);
    destination[7] += QPointF(25, -18);

    const auto plain = solveHomography(source, destination);
    const auto robust = solveRobustHomography(source, destination);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(robust);
    const QPointF probe(120, 70);
    const QPointF truth = kTrueHomography.project(probe);
    const QPointF plainError = plain->project(probe) - truth;
    EXPECT_GT(std::hypot(plainError.x(), plainError.y()), 0.5);
    // The outlier's weight is 0, so the other nine pairs alone define the fit.
    expectNear(robust->project(probe), truth, 1e-6);
    const QPointF outlierResidual = destination[7] - robust->project(source[7]);
    EXPECT_NEAR(std::hypot(outlierResidual.x(), outlierResidual.y()), std::hypot(25.0, 18.0), 1e-4);
}

TEST(LandmarkGeometry, robustHomographyWithTooFewPositiveWeightsKeepsThePlainFit)
{
    const QList<QPointF> source = gridPoints(5);
    QList<QPointF> destination = projected(kTrueHomography, source);
    destination[2] += QPointF(6, 4);
    const auto plain = solveHomography(source, destination);
    const auto robust = solveRobustHomography(source, destination);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(robust);
    for (const QPointF &p : source)
        expectNear(robust->project(p), plain->project(p), 1e-9);
    EXPECT_FALSE(solveRobustHomography(source.mid(0, 3), destination.mid(0, 3)));
}

TEST(LandmarkGeometry, projectionWithZeroWeightReturnsThePoint)
{
    const Homography h{{{{2, 0, 0}, {0, 2, 0}, {1, 0, -3}}}};
    expectNear(h.project({3, 7}), {3, 7});
    expectNear(h.project({4, 1}), {8, 2});
}

TEST(LandmarkGeometry, medianValue)
{
    struct Row {
        const char *tag;
        QList<double> values;
        double expected;
    };
    const Row rows[] = {
        {"empty", {}, 0},
        {"odd", {5, 1, 3}, 3},
        {"even", {3, 1, 2, 10}, 2.5},
        {"single", {-4}, -4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_DOUBLE_EQ(medianValue(row.values), row.expected);
    }
}

TEST(LandmarkGeometry, linearSolver)
{
    struct Row {
        const char *tag;
        QList<QList<double>> a;
        QList<double> b;
        std::optional<QList<double>> expected;
    };
    const Row rows[] = {
        {"empty system", {}, {}, QList<double>{}},
        {"needs a row swap", {{0, 2, 1}, {1, 1, 1}, {2, 1, -1}}, {7, 6, 1}, QList<double>{1, 2, 3}},
        {"singular", {{1, 2}, {2, 4}}, {3, 6}, std::nullopt},
        {"right-hand side too short", {{1, 0}, {0, 1}}, {1}, std::nullopt},
        {"ragged matrix", {{1, 0}, {0}}, {1, 1}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto x = solveLinearSystem(row.a, row.b);
        ASSERT_EQ(x.has_value(), row.expected.has_value());
        if (!x)
            continue;
        ASSERT_EQ(x->size(), row.expected->size());
        for (int i = 0; i < x->size(); ++i)
            EXPECT_NEAR((*x)[i], (*row.expected)[i], 1e-12);
    }
}
