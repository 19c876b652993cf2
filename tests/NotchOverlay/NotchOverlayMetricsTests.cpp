#include "NotchOverlayMetrics.h"

#include <gtest/gtest.h>

using namespace NotchOverlayMetrics;
using namespace std::chrono_literals;

namespace {
constexpr auto notch = NotchPanelStyle::notch;
constexpr auto pill = NotchPanelStyle::pill;
} // namespace

TEST(NotchOverlayMetrics, restingIslandWidensByWhatItShows)
{
    struct Row {
        const char *tag;
        RestingIslandContent content;
        qreal extra;
    };
    // {battery, time, call, prayer, qaza}
    const Row rows[] = {
        {"nothing", {}, 0},
        {"call wins over everything", {true, true, true, true, true}, 208},
        {"call alone", {false, false, true, false, false}, 208},
        {"battery and time", {true, true, false, false, false}, 112},
        {"battery, time and prayer", {true, true, false, true, false}, 184},
        {"battery, time, prayer, qaza", {true, true, false, true, true}, 208},
        {"qaza without a prayer counts for nothing", {true, true, false, false, true}, 112},
        {"battery", {true, false, false, false, false}, 112},
        {"battery and prayer", {true, false, false, true, false}, 112},
        {"battery, prayer and qaza", {true, false, false, true, true}, 136},
        {"time", {false, true, false, false, false}, 96},
        {"time and prayer", {false, true, false, true, false}, 184},
        {"time, prayer and qaza", {false, true, false, true, true}, 208},
        {"prayer", {false, false, false, true, false}, 108},
        {"prayer and qaza", {false, false, false, true, true}, 136},
        {"qaza alone", {false, false, false, false, true}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(restingExtraWidth(row.content), row.extra);
    }
}

TEST(NotchOverlayMetrics, restingBodyOnNotchAndPill)
{
    const QSizeF notchClosed(192, 32), pillClosed(80, 24);
    const RestingIslandContent none, full{true, true, false, true, true};
    EXPECT_EQ(restingBodySize(notchClosed, notch, none), QSizeF(192, 32));
    EXPECT_EQ(restingBodySize(notchClosed, notch, full), QSizeF(400, 32));
    // A pill with nothing to show keeps its 80 points; with content it is the extra plus 50.
    EXPECT_EQ(restingBodySize(pillClosed, pill, none), QSizeF(80, 24));
    EXPECT_EQ(restingBodySize(pillClosed, pill, full), QSizeF(258, 24));
}

TEST(NotchOverlayMetrics, openScanAndOnboardingSizes)
{
    struct Row {
        const char *tag;
        QSizeF size, expected;
    };
    const QSizeF closed(192, 32);
    const Row rows[] = {
        {"minimal, notch", scanBodySize(notch, true, closed), {276, 44}},
        {"minimal, notch, resting body", scanBodySize(notch, true, {400, 32}), {484, 44}},
        {"minimal, pill", scanBodySize(pill, true, closed), {150, 40}},
        {"original, notch", scanBodySize(notch, false, closed), {220, 200}},
        {"original, pill", scanBodySize(pill, false, closed), {180, 180}},
        {"intro", onboardingPanelSize(OnboardingStep::intro, notch), {380, 175}},
        {"enroll, notch", onboardingPanelSize(OnboardingStep::enroll, notch), {320, 344}},
        {"enroll, pill", onboardingPanelSize(OnboardingStep::enroll, pill), {320, 350}},
        {"complete", onboardingPanelSize(OnboardingStep::complete, pill), {380, 95}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(row.size, row.expected);
    }
}

TEST(NotchOverlayMetrics, radiiByStateAndStyle)
{
    struct Row {
        const char *tag;
        bool expanded;
        NotchPanelStyle style;
        BodyContent content;
        bool enroll;
        Radii expected;
    };
    const Row rows[] = {
        {"closed notch", false, notch, BodyContent::scan, false, {8, 12}},
        {"closed pill is a capsule", false, pill, BodyContent::utilities, false, {12, 12}},
        {"minimal notch", true, notch, BodyContent::minimalScan, false, {12, 22}},
        {"minimal pill", true, pill, BodyContent::minimalScan, false, {20, 20}},
        {"onboarding notch", true, notch, BodyContent::onboarding, false, {16, 55}},
        {"onboarding notch, enroll", true, notch, BodyContent::onboarding, true, {16, 51.5}},
        {"onboarding pill", true, pill, BodyContent::onboarding, true, {48, 48}},
        {"scan notch", true, notch, BodyContent::scan, false, {16, 60}},
        {"utilities pill", true, pill, BodyContent::utilities, false, {48, 48}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(radii(row.expanded, row.style, row.content, row.enroll, 24), row.expected);
    }
}

TEST(NotchOverlayMetrics, drawnSizeOffsetAndShadow)
{
    // Hover grows only an expanded body; the notch adds both flares.
    EXPECT_EQ(currentSize({220, 200}, true, true, notch, 16), QSizeF(258, 206));
    EXPECT_EQ(currentSize({192, 32}, false, true, notch, 8), QSizeF(208, 32));
    EXPECT_EQ(currentSize({180, 180}, true, false, pill, 48), QSizeF(180, 180));
    // A pill out of place hides its own height plus 20 above the edge.
    EXPECT_EQ(verticalOffset(pill, false, 24), -44);
    EXPECT_EQ(verticalOffset(pill, true, 24), 3);
    EXPECT_EQ(verticalOffset(notch, false, 32), 0);
    EXPECT_EQ(shadowOpacity(true, true), 0.55);
    EXPECT_EQ(shadowOpacity(true, false), 0.3);
    EXPECT_EQ(shadowOpacity(false, true), 0);
}

TEST(NotchOverlayMetrics, scanInsetsAndMinimalLayout)
{
    EXPECT_EQ(scanInsets(notch), (ScanInsets{40, 40, 26, 30}));
    EXPECT_EQ(scanInsets(pill), (ScanInsets{32, 32, 32, 32}));
    EXPECT_EQ(minimalUnlockLayout(notch, 12), (MinimalUnlockLayout{16, 16, 40, 11}));
    EXPECT_EQ(minimalUnlockLayout(pill, 20), (MinimalUnlockLayout{4, 14, 34, 8}));
}

TEST(NotchOverlayMetrics, springsSettleAndOvershootByDamping)
{
    const SpringCurve bouncy = springCurve(0.45, 0.7);
    const SpringCurve firm = springCurve(0.45, 1.0);
    const SpringCurve panel = springCurve(0.35, 0.9);
    EXPECT_GT(bouncy.overshoot, 0.03);
    EXPECT_LT(bouncy.overshoot, 0.06);
    EXPECT_EQ(firm.overshoot, 0);
    EXPECT_LT(panel.overshoot, 0.01);
    // Roughly half a second for the 0.45 s springs, less for the quicker panel spring.
    for (const SpringCurve &curve : {bouncy, firm}) {
        EXPECT_GT(curve.duration, 400ms);
        EXPECT_LT(curve.duration, 600ms);
    }
    EXPECT_LT(panel.duration, bouncy.duration);
}
