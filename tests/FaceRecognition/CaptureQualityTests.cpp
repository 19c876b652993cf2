#include "CaptureQuality.h"

#include <gtest/gtest.h>

namespace {
CaptureQuality::Measurements good()
{
    return {.sharpness = 400, .faceWidth = 200, .meanGrey = 128, .yaw = 0.0, .pitch = 0.0};
}
} // namespace

// Each measurement, made better step by step with the others held good, never lowers the quality.
TEST(CaptureQuality, isMonotoneInEachMeasurementAndStaysInRange)
{
    using Change = void (*)(CaptureQuality::Measurements &, double);
    struct Row {
        const char *tag;
        Change change;
        std::vector<double> betterAndBetter;
    } rows[] = {
        {"sharpness", [](CaptureQuality::Measurements &m, double v) { m.sharpness = v; }, {0, 10, 16, 30, 80, 200, 300, 5000}},
        {"face width", [](CaptureQuality::Measurements &m, double v) { m.faceWidth = v; }, {0, 40, 60, 100, 159, 160, 640}},
        {"dark exposure", [](CaptureQuality::Measurements &m, double v) { m.meanGrey = v; }, {0, 10, 30, 69, 70, 128}},
        {"bright exposure", [](CaptureQuality::Measurements &m, double v) { m.meanGrey = v; }, {255, 250, 220, 191, 190, 128}},
        {"yaw", [](CaptureQuality::Measurements &m, double v) { m.yaw = v; }, {1.5, 1.2, 0.8, -0.5, 0.3, 0.1, 0}},
        {"pitch", [](CaptureQuality::Measurements &m, double v) { m.pitch = v; }, {-1.3, 0.9, 0.4, -0.2, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        float previous = -1;
        for (double value : row.betterAndBetter) {
            CaptureQuality::Measurements m = good();
            row.change(m, value);
            const float q = CaptureQuality::score(m);
            EXPECT_GE(q, 0.0f);
            EXPECT_LE(q, 1.0f);
            EXPECT_GE(q, previous) << value;
            previous = q;
        }
        // The worst value of each measurement alone ruins the capture, the best leaves it whole.
        CaptureQuality::Measurements worst = good();
        row.change(worst, row.betterAndBetter.front());
        EXPECT_EQ(CaptureQuality::score(worst), 0.0f);
        EXPECT_EQ(previous, 1.0f);
    }
}

TEST(CaptureQuality, unknownPoseCountsAsFrontal)
{
    CaptureQuality::Measurements m = good();
    m.yaw.reset();
    m.pitch.reset();
    EXPECT_EQ(CaptureQuality::score(m), 1.0f);
}
