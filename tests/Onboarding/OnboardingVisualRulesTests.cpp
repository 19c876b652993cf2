#include "CheckmarkShape.h"
#include "EnrollmentRingModel.h"
#include "EnrollmentSweepDirection.h"
#include "OnboardingMetrics.h"

#include "BrimletTheme.h"
#include "ManualClock.h"
#include "Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;

TEST(OnboardingMetrics, panelSizesPerStepAndStyle)
{
    struct Row {
        OnboardingStep step;
        QSizeF notch, pill;
    };
    const Row rows[] = {
        {OnboardingStep::intro, {380, 175}, {380, 175}},
        {OnboardingStep::permissions, {380, 245}, {380, 245}},
        {OnboardingStep::securityNotice, {380, 310}, {380, 310}},
        {OnboardingStep::preSetup, {380, 220}, {380, 220}},
        {OnboardingStep::selectCamera, {380, 228}, {380, 228}},
        {OnboardingStep::enroll, {320, 344}, {320, 350}},
        {OnboardingStep::name, {380, 230}, {380, 230}},
        {OnboardingStep::password, {380, 260}, {380, 260}},
        {OnboardingStep::complete, {380, 95}, {380, 95}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(OnboardingSteps::valueOf(row.step).toStdString());
        EXPECT_EQ(OnboardingMetrics::panelSize(row.step, NotchPanelStyle::notch), row.notch);
        EXPECT_EQ(OnboardingMetrics::panelSize(row.step, NotchPanelStyle::pill), row.pill);
    }
}

TEST(OnboardingMetrics, transitionsSlideByTheNewStepsHeightInTheDirectionOfTravel)
{
    OnboardingMetrics metrics;
    struct Row {
        const char *tag;
        QString step, style, direction;
        qreal insertion, removal;
    };
    const Row rows[] = {
        {"forward to permissions", "permissions", "notch", "forward", 245, -245},
        {"back to intro", "intro", "notch", "backward", -175, 175},
        {"forward to the capture on a pill", "enroll", "pill", "forward", 350, -350},
        {"forward to the capture with an unknown style", "enroll", "other", "forward", 344, -344},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(metrics.insertionOffset(row.step, row.style, row.direction), row.insertion);
        EXPECT_EQ(metrics.removalOffset(row.step, row.style, row.direction), row.removal);
    }
    // The spring of response 0.42 s and damping 0.8 settles in about half a second, overshooting a little.
    EXPECT_GT(metrics.stepAnimationMs(), 300);
    EXPECT_LT(metrics.stepAnimationMs(), 900);
    EXPECT_GT(metrics.stepAnimationOvershoot(), 0);
}

TEST(OnboardingMetrics, contentPaddingOnlyPillTakesThePillNumbers)
{
    struct Row {
        const char *style;
        OnboardingMetrics::Padding padding;
    };
    const Row rows[] = {
        {"pill", {30, 32, 36}},
        {"notch", {28, 50, 40}},
        {"", {28, 50, 40}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.style);
        EXPECT_EQ(OnboardingMetrics::contentPadding(OnboardingMetrics::styleNamed(QString::fromLatin1(row.style))),
                  row.padding);
    }
}

TEST(OnboardingMetrics, bottomPaddingGivesWayOnlyToContentThatWouldBeCut)
{
    struct Row {
        const char *tag;
        NotchPanelStyle style;
        qreal panelHeight, contentHeight, padding;
    };
    const Row rows[] = {
        {"fits: the style's padding", NotchPanelStyle::notch, 245, 150, 40},
        {"fits exactly", NotchPanelStyle::notch, 245, 155, 40},
        {"ten too tall", NotchPanelStyle::notch, 245, 165, 30},
        {"far too tall: the floor", NotchPanelStyle::notch, 228, 200, 12},
        {"pill fits", NotchPanelStyle::pill, 228, 100, 36},
        {"pill too tall", NotchPanelStyle::pill, 228, 180, 16},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(OnboardingMetrics::fittedBottomPadding(row.style, row.panelHeight, row.contentHeight), row.padding);
    }
}

TEST(EnrollmentSweepDirection, posesMapToDirectionsAndCentreToNone)
{
    struct Row {
        EnrollmentPose pose;
        std::optional<EnrollmentSweepDirection> direction;
    };
    const Row rows[] = {
        {EnrollmentPose::center, std::nullopt},
        {EnrollmentPose::left, EnrollmentSweepDirection::left},
        {EnrollmentPose::topLeft, EnrollmentSweepDirection::topLeft},
        {EnrollmentPose::top, EnrollmentSweepDirection::up},
        {EnrollmentPose::topRight, EnrollmentSweepDirection::topRight},
        {EnrollmentPose::right, EnrollmentSweepDirection::right},
        {EnrollmentPose::bottomRight, EnrollmentSweepDirection::bottomRight},
        {EnrollmentPose::bottom, EnrollmentSweepDirection::down},
        {EnrollmentPose::bottomLeft, EnrollmentSweepDirection::bottomLeft},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(EnrollmentPoses::caseName(row.pose).toStdString());
        EXPECT_EQ(EnrollmentSweepDirections::fromPose(row.pose), row.direction);
    }
}

TEST(EnrollmentDirectionSweep, streakSpecsFollowThePattern)
{
    const auto &specs = EnrollmentDirectionSweep::specs();
    ASSERT_EQ(specs.size(), 42u);
    struct Row {
        int id;
        qreal thickness, lateral, blurScale, peakOpacity, delay;
        bool vivid, highlighted;
    };
    const Row rows[] = {
        {0, 310, -0.86, 1.485, 0.4703, 0, false, false},
        {1, 190, -0.818, 3.016, 0.8266, 0.038, true, true},
        {16, 105, -0.1888, 1.056, 1.0735, 0.06, true, true},
        {41, 88, 0.86, 2.652, 0.3892, 0.073, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        const StreakSpec &spec = specs[row.id];
        EXPECT_EQ(spec.id, row.id);
        EXPECT_EQ(spec.thickness, row.thickness);
        EXPECT_NEAR(spec.lateral, row.lateral, 1e-3);
        EXPECT_NEAR(spec.blurScale, row.blurScale, 1e-3);
        EXPECT_NEAR(spec.peakOpacity, row.peakOpacity, 1e-3);
        EXPECT_NEAR(spec.delay, row.delay, 1e-9);
        EXPECT_EQ(spec.isVivid, row.vivid);
        EXPECT_EQ(spec.hasHighlight, row.highlighted);
    }
    EXPECT_EQ(std::count_if(specs.begin(), specs.end(), [](const StreakSpec &s) { return s.isVivid; }), 14);
    EXPECT_EQ(std::count_if(specs.begin(), specs.end(), [](const StreakSpec &s) { return s.hasHighlight; }), 22);
    EXPECT_NEAR(EnrollmentDirectionSweep::totalDuration(), 1.344, 1e-9);
}

TEST(EnrollmentDirectionSweep, rightwardPathOnAWideCanvasStartsAndEndsOffScreenAboveTheCentreLine)
{
    const QSizeF canvas(1512, 982);
    const StreakSpec &spec = EnrollmentDirectionSweep::specs()[0];
    const SweepGeometry geometry(spec, EnrollmentSweepDirection::right, canvas);
    const qreal diagonal = std::hypot(1512.0, 982.0);
    const qreal shift = -0.86 * 0.46 * 982;
    EXPECT_NEAR(geometry.start.x(), 756 - 0.58 * diagonal, 1e-6);
    EXPECT_LT(geometry.start.x(), 0);
    EXPECT_NEAR(geometry.end.x(), 756 + 0.5 * diagonal, 1e-6);
    EXPECT_GT(geometry.end.x(), 1512);
    EXPECT_NEAR(geometry.start.y(), 491 + shift, 1e-6);
    EXPECT_NEAR(geometry.end.y(), 491 + shift, 1e-6);
    EXPECT_NEAR(geometry.length, std::max(180.0, 982 * 1.16 * 0.55), 1e-6);
    // Bowed sideways: the control point lies off the straight line, by the bow of the shorter side.
    EXPECT_NEAR(geometry.control.y() - geometry.start.y(), 982 * 0.18 * 0.2, 1e-6);
    EXPECT_EQ(geometry.rotationDrift, 0.05);
}

TEST(EnrollmentDirectionSweep, shortStreaksOnSmallCanvasesKeepTheFloorLength)
{
    const StreakSpec &spec = EnrollmentDirectionSweep::specs()[4];  // lengthFactor 0.54
    ASSERT_EQ(spec.lengthFactor, 0.54);
    struct Row {
        QSizeF canvas;
        qreal length;
    };
    const Row rows[] = {
        {{800, 605}, 180},
        {{1200, 500}, 180},
        {{1000, 1000}, 1000 * 0.54 * 0.55},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.canvas.width());
        EXPECT_NEAR(SweepGeometry(spec, EnrollmentSweepDirection::up, row.canvas).length, row.length, 1e-9);
    }
}

TEST(EnrollmentDirectionSweep, verticalSweepsSpreadOverTheWidthHorizontalOnesOverTheHeight)
{
    const QSizeF canvas(1000, 400);
    const StreakSpec &last = EnrollmentDirectionSweep::specs()[41];  // lateral 0.86
    struct Row {
        EnrollmentSweepDirection direction;
        qreal sideways;  // the start's offset across the direction of travel
    };
    const Row rows[] = {
        {EnrollmentSweepDirection::up, 0.86 * 0.46 * 1000},
        {EnrollmentSweepDirection::down, 0.86 * 0.46 * 1000},
        {EnrollmentSweepDirection::right, 0.86 * 0.46 * 400},
        {EnrollmentSweepDirection::left, 0.86 * 0.46 * 400},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(EnrollmentSweepDirections::valueOf(row.direction).toStdString());
        const SweepGeometry geometry(last, row.direction, canvas);
        const QPointF v = EnrollmentSweepDirections::vector(row.direction);
        const QPointF fromCentre = geometry.start - QPointF(500, 200);
        // Sideways vector (-dy, dx).
        EXPECT_NEAR(fromCentre.x() * -v.y() + fromCentre.y() * v.x(), row.sideways, 1e-6);
    }
}

TEST(EnrollmentDirectionSweep, opacityRisesHoldsAndFadesAlongThePath)
{
    struct Row {
        qreal progress, fraction;
    };
    const Row rows[] = {
        {-0.1, 0}, {0, 0}, {0.035, 0.5}, {0.07, 1}, {0.4, 1}, {0.7, 1}, {0.85, 0.5}, {1, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.progress);
        EXPECT_NEAR(SweepGeometry::opacity(row.progress, 0.8, 1), 0.8 * row.fraction, 1e-9);
    }
    EXPECT_EQ(SweepGeometry::opacity(0.5, 0.8, 0.5), 0);
}

TEST(EnrollmentDirectionSweep, streaksWaitForTheirDelayThenRunTheirDuration)
{
    const StreakSpec &spec = EnrollmentDirectionSweep::specs()[1];  // delay 0.038, duration 1.08
    const QSizeF canvas(1512, 982);
    const StreakFrame before = EnrollmentDirectionSweep::frameAt(spec, EnrollmentSweepDirection::down, canvas, 0.03);
    EXPECT_EQ(before.progress, 0);
    EXPECT_EQ(before.opacity, 0);
    const StreakFrame middle = EnrollmentDirectionSweep::frameAt(spec, EnrollmentSweepDirection::down, canvas, 0.038 + 0.54);
    EXPECT_NEAR(middle.progress, 0.5, 1e-3);  // the curve is symmetric
    EXPECT_NEAR(middle.opacity, spec.peakOpacity, 1e-9);
    const StreakFrame after = EnrollmentDirectionSweep::frameAt(spec, EnrollmentSweepDirection::down, canvas, 2);
    EXPECT_EQ(after.progress, 1);
    EXPECT_EQ(after.opacity, 0);
    // Downwards: the streak travels down the screen.
    EXPECT_GT(after.centre.y(), 982);
}

TEST(EnrollmentRing, ticksBelongToTheSectorOfThePoseTheyPointAt)
{
    struct Row {
        int tick;
        std::optional<EnrollmentPose> pose;
    };
    const Row rows[] = {
        {0, EnrollmentPose::top},         {4, EnrollmentPose::top},        {5, EnrollmentPose::topRight},
        {14, EnrollmentPose::topRight},   {15, EnrollmentPose::right},     {25, EnrollmentPose::bottomRight},
        {35, EnrollmentPose::bottom},     {45, EnrollmentPose::bottomLeft}, {55, EnrollmentPose::left},
        {65, EnrollmentPose::topLeft},    {74, EnrollmentPose::topLeft},   {75, EnrollmentPose::top},
        {79, EnrollmentPose::top},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tick);
        EXPECT_EQ(EnrollmentRingModel::sectorPose(row.tick), row.pose);
    }
}

TEST(EnrollmentRing, restingTicksAreWhiteAndShort)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    EnrollmentRingModel ring(scheduler);
    for (int i = 0; i < EnrollmentRingModel::tickCount; ++i) {
        SCOPED_TRACE(i);
        const auto tick = ring.tick(i);
        EXPECT_EQ(tick.color, QColor(Qt::white));
        EXPECT_EQ(tick.length, 12);
        EXPECT_EQ(tick.thickness, 2.4);
        EXPECT_EQ(tick.opacity, 1);
    }
}

TEST(EnrollmentRing, aHeadTurnBrightensTheNearestUnlitTicks)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    EnrollmentRingModel ring(scheduler);
    ring.setHasHeadTurn(true);
    ring.setHeadTurnAngle(90);
    ring.setHeadTurnProgress(1);
    struct Row {
        int tick;
        qreal intensity;
    };
    const Row rows[] = {
        {20, 1}, {19, 1 - 4.5 / 13.5}, {21, 1 - 4.5 / 13.5}, {17, 0}, {23, 0}, {60, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tick);
        const auto tick = ring.tick(row.tick);
        EXPECT_NEAR(tick.intensity, row.intensity, 1e-9);
        EXPECT_NEAR(tick.length, 12 + 5 * row.intensity, 1e-9);
    }
    EXPECT_EQ(ring.tick(20).color, EnrollmentRingModel::color(false, 1));
    EXPECT_EQ(EnrollmentRingModel::color(false, 1).rgb(), BrimletTheme::accent().rgb());
    // The difference is folded the shorter way round: 358 is 2 degrees from tick 0.
    EXPECT_NEAR(EnrollmentRingModel::turnIntensity(0, 358, 1), 1 - 2 / 13.5, 1e-9);
    EXPECT_NEAR(EnrollmentRingModel::turnIntensity(0, 358, 0.5), (1 - 2 / 13.5) * 0.5, 1e-9);
}

TEST(EnrollmentRing, capturedSectorsLightAndStopRespondingToTurns)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    EnrollmentRingModel ring(scheduler);
    ring.setCapturedPoses({QStringLiteral("center"), QStringLiteral("top")});
    ring.setHasHeadTurn(true);
    ring.setHeadTurnAngle(0);
    ring.setHeadTurnProgress(1);
    for (int i = 0; i < EnrollmentRingModel::tickCount; ++i) {
        SCOPED_TRACE(i);
        const bool top = i >= 75 || i <= 4;
        const auto tick = ring.tick(i);
        EXPECT_EQ(tick.lit, top);
        if (top) {
            EXPECT_EQ(tick.length, 20);
            EXPECT_EQ(tick.intensity, 0);
            EXPECT_EQ(tick.color, BrimletTheme::accent());
        }
    }
}

TEST(EnrollmentRing, pulseLengthensUnlitTicksForAFifthOfASecondButNotOnFirstShow)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    EnrollmentRingModel ring(scheduler);
    ring.setPulseTick(3);  // the first value seen
    EXPECT_FALSE(ring.pulseActive());
    EXPECT_EQ(ring.tick(40).length, 12);
    ring.setPulseTick(4);
    EXPECT_EQ(ring.tick(40).length, 20);
    clock.advance(100ms);
    ring.setPulseTick(5);  // overlapping: each ends with its own reset
    clock.advance(130ms);
    EXPECT_TRUE(ring.pulseActive());
    clock.advance(100ms);
    EXPECT_FALSE(ring.pulseActive());
    EXPECT_EQ(ring.tick(40).length, 12);
}

TEST(EnrollmentRing, completionLightsEveryTickWidensAndFadesIt)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    EnrollmentRingModel ring(scheduler);
    ring.setHasHeadTurn(true);
    ring.setHeadTurnAngle(180);
    ring.setHeadTurnProgress(1);
    ring.setEnrollmentComplete(true);
    for (int i = 0; i < EnrollmentRingModel::tickCount; ++i) {
        SCOPED_TRACE(i);
        const auto tick = ring.tick(i);
        EXPECT_TRUE(tick.lit);
        EXPECT_EQ(tick.intensity, 0);
        EXPECT_NEAR(tick.thickness, 3 * M_PI, 1e-9);
        EXPECT_EQ(tick.opacity, 0);
    }
    // The fade runs once around the ring.
    EXPECT_EQ(ring.data(ring.index(79), EnrollmentRingModel::completionDelayRole).toInt(), 316);
}

TEST(CheckmarkShape, drawsFromItsLeftEndToItsRightEnd)
{
    const QSizeF size(100, 100);
    const QList<QPointF> corners = CheckmarkShape::corners(size);
    ASSERT_EQ(corners.size(), 3);
    EXPECT_EQ(corners[0], QPointF(16, 52));
    EXPECT_EQ(corners[1], QPointF(40, 78));
    EXPECT_EQ(corners[2], QPointF(86, 22));
    const qreal first = QLineF(corners[0], corners[1]).length();
    const qreal total = first + QLineF(corners[1], corners[2]).length();
    struct Row {
        qreal progress;
        int points;
        QPointF last;
    };
    const Row rows[] = {
        {0, 0, {}},
        {first / total / 2, 2, (corners[0] + corners[1]) / 2},
        {first / total, 2, corners[1]},
        {1, 3, corners[2]},
        {1.5, 3, corners[2]},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.progress);
        const QList<QPointF> points = CheckmarkShape::trimmed(size, row.progress);
        ASSERT_EQ(points.size(), row.points);
        if (row.points > 0) {
            EXPECT_NEAR(points.last().x(), row.last.x(), 1e-9);
            EXPECT_NEAR(points.last().y(), row.last.y(), 1e-9);
        }
    }
}
