#include "LivenessCues.h"
#include "LivenessScoring.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectReading(const CueReading &actual, float level, float confidence)
{
    EXPECT_NEAR(actual.level, level, 1e-5);
    EXPECT_NEAR(actual.confidence, confidence, 1e-5);
}

LivenessFrame eyes(double ratio)
{
    LivenessFrame frame;
    frame.leftEyeAspectRatio = ratio;
    frame.rightEyeAspectRatio = ratio;
    return frame;
}

LivenessFrame pose(double noseOffset, double yawDegrees)
{
    LivenessFrame frame;
    frame.noseOffsetRatio = noseOffset;
    frame.yaw = float(yawDegrees * M_PI / 180);
    frame.hasReliableLandmarks = true;
    return frame;
}

} // namespace

TEST(LivenessCues, glareReadingFavoursOneConcentratedHighlight)
{
    struct Row {
        const char *tag;
        GlareSample sample;
        float level;
        float confidence;
    };
    const Row rows[] = {
        {"concentrated", {130, 0.045f, 1.0f}, 0.5f, 1.0f},
        {"scattered", {130, 0.045f, 0.2f}, 0.15f, 1.0f},
        {"half clustered", {130, 0.08f, 0.65f}, 0.65f, 1.0f},
        {"barely any shine", {130, 0.01f, 1.0f}, 0.0f, 1.0f},
        {"crop too narrow to trust", {50, 0.2f, 1.0f}, 1.0f, 0.0f},
        {"medium crop", {90, 0.2f, 1.0f}, 1.0f, 0.5f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        LivenessFrame frame;
        frame.glare = row.sample;
        expectReading(LivenessCues::glossGlare(&frame), row.level, row.confidence);
    }
    expectReading(LivenessCues::glossGlare(nullptr), 0, 0);
    const LivenessFrame withoutGlare;
    expectReading(LivenessCues::glossGlare(&withoutGlare), 0, 0);
}

TEST(LivenessCues, readingsComeFromTheNewestFrameAndTheGeometry)
{
    struct Row {
        const char *tag;
        std::optional<double> overlap;
        float level;
        float confidence;
    };
    const Row rows[] = {
        {"no rectangle", std::nullopt, 0, 0},
        {"face inside a device", 0.9, 0.9f, 1},
        {"overlap above 1", 1.4, 1, 1},
        {"rectangle beside the face", 0.0, 0, 1},
        {"negative overlap", -0.2, 0, 1},
    };
    GeometryLivenessResult geometry;
    geometry.planarResidualScore = 0.7f;
    geometry.planarConfidence = 0.4f;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        LivenessFrame older;
        older.deviceOverlapFraction = 1.0;
        LivenessFrame newest;
        newest.deviceOverlapFraction = row.overlap;
        const auto readings = LivenessCues::readings({older, newest}, geometry);
        ASSERT_EQ(readings.size(), 5u);
        expectReading(readings.at(LivenessCue::deviceDetected), row.level, row.confidence);
        expectReading(readings.at(LivenessCue::flatVs3D), 0.7f, 0.4f);
        expectReading(readings.at(LivenessCue::glossGlare), 0, 0);
    }
    const auto empty = LivenessCues::readings({}, GeometryLivenessResult::empty());
    for (const auto &[cue, reading] : empty)
        expectReading(reading, 0, 0);
}

TEST(LivenessScoring, blinkIsADipWithOpenEyesOnBothSides)
{
    struct Row {
        const char *tag;
        QList<double> ratios;
        bool blink;
    };
    const Row rows[] = {
        {"dip and recovery", {0.30, 0.30, 0.10, 0.30}, true},
        {"dip in the first frame", {0.10, 0.30, 0.30, 0.30}, false},
        {"shallow dip", {0.30, 0.25, 0.22, 0.30}, false},
        {"no recovery", {0.30, 0.30, 0.30, 0.10}, false},
        {"too few frames", {0.30, 0.10, 0.30}, false},
        {"open eyes too far before the dip", {0.30, 0.15, 0.15, 0.15, 0.10, 0.30}, false},
        {"eyes never open", {0, 0, 0, 0}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QList<LivenessFrame> frames;
        for (double ratio : row.ratios)
            frames.append(eyes(ratio));
        const CueReading reading = LivenessScoring::blinkDynamics(frames);
        EXPECT_EQ(reading, (row.blink ? CueReading{1, 1} : CueReading{}));
    }
    // Frames without both ratios are skipped, not counted as closed eyes.
    QList<LivenessFrame> gaps{eyes(0.3), LivenessFrame{}, eyes(0.3), eyes(0.1), LivenessFrame{}, eyes(0.3)};
    EXPECT_EQ(LivenessScoring::blinkDynamics(gaps), (CueReading{1, 1}));
}

TEST(LivenessScoring, noseOffsetMustFollowTheYaw)
{
    struct Row {
        const char *tag;
        QList<LivenessFrame> frames;
        float level;
        float confidence;
    };
    const auto sweep = [](double offsetPerTangent, double constant, double from, double to, int count) {
        QList<LivenessFrame> frames;
        for (int i = 0; i < count; ++i) {
            const double yaw = from + (to - from) * i / (count - 1);
            frames.append(pose(constant + offsetPerTangent * std::tan(yaw * M_PI / 180), yaw));
        }
        return frames;
    };
    QList<LivenessFrame> unreliable = sweep(0.5, 0, -15, 15, 5);
    unreliable[0].hasReliableLandmarks = false;
    unreliable[1].hasReliableLandmarks = false;
    const Row rows[] = {
        {"head with depth, 27 degrees", sweep(0.5, 0, -15, 12, 5), 1.0f, 1.0f},
        {"head with depth, 19.5 degrees", sweep(0.5, 0, -9.75, 9.75, 5), 1.0f, 0.5f},
        {"mirrored", sweep(-0.5, 0, -15, 12, 5), 0.0f, 1.0f},
        {"flat picture", sweep(0, 0.1, -15, 15, 5), 0, 0},
        {"yaw range under 12 degrees", sweep(0.5, 0, -5.95, 5.95, 5), 0, 0},
        {"three frames", sweep(0.5, 0, -15, 15, 3), 0, 0},
        {"unreliable frames left out", unreliable, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        expectReading(LivenessScoring::poseDepthConsistency(row.frames), row.level, row.confidence);
    }
}

TEST(LivenessScoring, pearsonCorrelation)
{
    EXPECT_NEAR(*LivenessScoring::pearsonCorrelation({1, 2, 3}, {2, 4, 6}), 1.0, 1e-12);
    EXPECT_NEAR(*LivenessScoring::pearsonCorrelation({1, 2, 3}, {3, 2, 1}), -1.0, 1e-12);
    EXPECT_NEAR(*LivenessScoring::pearsonCorrelation({1, 2, 3, 4}, {1, 3, 2, 4}), 0.8, 1e-12);
    EXPECT_FALSE(LivenessScoring::pearsonCorrelation({1}, {1}));
    EXPECT_FALSE(LivenessScoring::pearsonCorrelation({1, 2}, {1, 2, 3}));
    EXPECT_FALSE(LivenessScoring::pearsonCorrelation({1, 1, 1}, {1, 2, 3}));
}
