#include "GeometryLiveness.h"
#include "LivenessTuning.h"
#include "SyntheticFace.h"

#include <gtest/gtest.h>

using GeometryLiveness::FramePair;
using SyntheticFace::Shape;

TEST(GeometryLiveness, pairIndicesWeighLongBaselinesMore)
{
    struct Row {
        int count;
        QList<FramePair> expected;
    };
    const Row rows[] = {
        {0, {}},
        {1, {}},
        {2, {{0, 1, 1}}},
        {3, {{0, 1, 1}, {1, 2, 1}, {0, 2, 3}}},
        {4, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {0, 3, 3}}},
        {5, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {0, 2, 2}, {1, 3, 2}, {2, 4, 2}, {0, 4, 3}}},
        {6, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {0, 3, 2}, {1, 4, 2}, {2, 5, 2}, {0, 5, 3}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(GeometryLiveness::pairIndices(row.count), row.expected);
    }
}

TEST(GeometryLiveness, planarScores)
{
    struct Row {
        const char *tag;
        double excessRatio;
        double coherence;
        int pairs;
        float level;
        float confidence;
    };
    const Row rows[] = {
        {"full excess and coherence, two pairs", 2.0, 1.0, 2, 1.0f, 1.0f / 3.0f},
        {"half excess at the coherence floor", 1.575, 0.35, 6, 0.175f, 0.5f},
        {"excess at its floor", 1.15, 1.0, 6, 0.0f, 1.0f},
        {"incoherent probes", 3.0, 0.0, 12, 0.35f, 0.5f},
        {"midway coherence", 2.0, 0.675, 3, 0.675f, 0.375f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto [level, confidence] =
            GeometryLiveness::planarScores(row.excessRatio, row.coherence, row.pairs, GeometryTuning{});
        EXPECT_NEAR(level, row.level, 1e-5);
        EXPECT_NEAR(confidence, row.confidence, 1e-5);
    }
    // A floor and ceiling closer than 0.01 ramp over 0.01 instead of dividing by almost nothing.
    GeometryTuning narrow;
    narrow.excessRatioCeiling = narrow.excessRatioFloor;
    EXPECT_NEAR(GeometryLiveness::planarScores(1.155, 1.0, 6, narrow).first, 0.5f, 1e-4);
}

TEST(GeometryLiveness, weightedMedian)
{
    struct Row {
        const char *tag;
        QList<double> values;
        QList<double> weights;
        std::optional<double> expected;
    };
    const Row rows[] = {
        {"empty", {}, {}, std::nullopt},
        {"lengths differ", {1, 2}, {1}, std::nullopt},
        {"heavy value wins", {5, 1, 3}, {1, 1, 3}, 3},
        {"half reached exactly", {4, 2}, {1, 1}, 2},
        {"zero weights fall back to the median", {4, 2, 9, 1}, {0, 0, 0, 0}, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(GeometryLiveness::weightedMedian(row.values, row.weights), row.expected);
    }
}

TEST(GeometryLiveness, turningHeadHasDepthAndTurnedPhotoIsFlat)
{
    const auto head = GeometryLiveness::evaluate(SyntheticFace::sweep(Shape::head, 6, -9, 9));
    EXPECT_EQ(head.pairsAnalyzed, 9);
    EXPECT_EQ(head.rejectedPairCount, 0);
    EXPECT_GE(head.planarResidualScore, LivenessTuning{}.flatVs3DLevel);
    EXPECT_GT(head.planarConfidence, 0.9f);
    ASSERT_TRUE(head.coherence);
    EXPECT_GT(*head.coherence, 0.8);

    const auto photo = GeometryLiveness::evaluate(SyntheticFace::sweep(Shape::photo, 6, -9, 9));
    EXPECT_EQ(photo.pairsAnalyzed, 9);
    EXPECT_EQ(photo.planarResidualScore, 0.0f);
    ASSERT_TRUE(photo.excessRatio);
    EXPECT_LT(*photo.excessRatio, 0.1);
    ASSERT_TRUE(photo.medianProbeResidual);
    EXPECT_LT(*photo.medianProbeResidual, 1e-4);
}

TEST(GeometryLiveness, shortWindowGivesNoScoresButReportsTheNewestFrame)
{
    const auto result = GeometryLiveness::evaluate(SyntheticFace::sweep(Shape::head, 2, -9, 9));
    EXPECT_EQ(result.planarResidualScore, 0.0f);
    EXPECT_EQ(result.planarConfidence, 0.0f);
    EXPECT_EQ(result.pairsAnalyzed, 0);
    EXPECT_FALSE(result.excessRatio);
    EXPECT_FALSE(result.medianFitResidual);
    EXPECT_EQ(result.validLandmarkCount, 85);
    EXPECT_TRUE(result.diagnosticRatios.contains(QStringLiteral("interocular")));
    EXPECT_FALSE(result.diagnosticRatios.contains(QStringLiteral("yaw range (deg)")));
    EXPECT_EQ(GeometryLiveness::evaluate({}), GeometryLivenessResult::empty());
}

TEST(GeometryLiveness, smallYawRangeGivesNoScoreButKeepsTheMeasurements)
{
    const auto result = GeometryLiveness::evaluate(SyntheticFace::sweep(Shape::head, 6, -5, 5));
    EXPECT_NEAR(result.diagnosticRatios.value(QStringLiteral("yaw range (deg)")), 10.0, 1e-4);
    EXPECT_EQ(result.planarResidualScore, 0.0f);
    EXPECT_EQ(result.planarConfidence, 0.0f);
    EXPECT_GT(result.pairsAnalyzed, 2);
    EXPECT_TRUE(result.excessRatio);
    EXPECT_TRUE(result.coherence);
    EXPECT_TRUE(result.motionMagnitude);
}

TEST(GeometryLiveness, unusablePairsAreRejectedAndStillPairsIgnored)
{
    struct Row {
        const char *tag;
        QList<LivenessFrame> frames;
        int analyzed;
        int rejected;
    };
    QList<LivenessFrame> unreliable = SyntheticFace::sweep(Shape::head, 3, -9, 9);
    unreliable[1].hasReliableLandmarks = false;  // (0,1) and (1,2) fail
    QList<LivenessFrame> noDistance = SyntheticFace::sweep(Shape::head, 3, -9, 9);
    noDistance[2].interocularDistance.reset();  // every pair ending at frame 2 fails
    QList<LivenessFrame> still;
    for (int i = 0; i < 4; ++i)
        still.append(SyntheticFace::frame(Shape::head, 3.0 + 0.01 * i));
    QList<LivenessFrame> fewProbes = SyntheticFace::sweep(Shape::head, 3, -9, 9);
    for (LivenessFrame &frame : fewProbes)
        frame.landmarks.removeIf([](const LandmarkPoint &p) {
            return p.region == LandmarkRegion::nose || p.region == LandmarkRegion::noseCrest ||
                   (p.region == LandmarkRegion::medianLine && p.indexInRegion > 0);
        });
    const Row rows[] = {
        {"unreliable middle frame", unreliable, 1, 2},
        {"newest frame without distance", noDistance, 1, 2},
        {"head held still", still, 0, 0},
        {"one probe point", fewProbes, 0, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const auto result = GeometryLiveness::evaluate(row.frames);
        EXPECT_EQ(result.pairsAnalyzed, row.analyzed);
        EXPECT_EQ(result.rejectedPairCount, row.rejected);
        EXPECT_EQ(result.planarResidualScore, 0.0f);
    }
}

TEST(GeometryLiveness, regionWithDifferentPointCountsTakesNoPart)
{
    QList<LivenessFrame> frames = SyntheticFace::sweep(Shape::head, 6, -9, 9);
    // Dropping an eye in one frame leaves the other eye for the fit residual.
    frames[3].landmarks.removeIf([](const LandmarkPoint &p) {
        return p.region == LandmarkRegion::leftEye && p.indexInRegion == 7;
    });
    const auto result = GeometryLiveness::evaluate(frames);
    EXPECT_EQ(result.pairsAnalyzed, 9);
    EXPECT_GE(result.planarResidualScore, LivenessTuning{}.flatVs3DLevel);
}

TEST(GeometryLiveness, diagnosticRatiosOfTheNewestFrame)
{
    LivenessFrame frame;
    frame.interocularDistance = 40;
    const auto add = [&](LandmarkRegion region, QList<QPointF> points) {
        for (int i = 0; i < points.size(); ++i)
            frame.landmarks.append({points[i], region, i});
    };
    add(LandmarkRegion::leftEye, {{30, 50}, {50, 50}});        // centre (40, 50)
    add(LandmarkRegion::rightEye, {{70, 50}, {90, 50}});       // centre (80, 50)
    add(LandmarkRegion::nose, {{60, 80}});
    add(LandmarkRegion::outerLips, {{45, 100}, {75, 100}});    // centre (60, 100)
    add(LandmarkRegion::faceContour, {{10, 20}, {110, 140}});  // W 100, H 120
    const auto ratios = GeometryLiveness::evaluate({frame}).diagnosticRatios;
    const std::pair<const char *, double> expected[] = {
        {"interocular", 40},          {"eye / faceW", 0.4},       {"nose-eye / faceH", 30.0 / 120},
        {"nose-mouth / faceH", 20.0 / 120}, {"mouthW / faceW", 0.3}, {"eye / nose-mouth", 2.0},
    };
    EXPECT_EQ(ratios.size(), 6);
    for (const auto &[key, value] : expected) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(ratios.contains(QString::fromLatin1(key)));
        EXPECT_NEAR(ratios.value(QString::fromLatin1(key)), value, 1e-12);
    }
}
