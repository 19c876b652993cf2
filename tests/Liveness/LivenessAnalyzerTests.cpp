#include "LivenessAnalyzer.h"
#include "ManualClock.h"
#include "SyntheticFace.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using Readings = std::map<LivenessCue, CueReading>;

namespace {

const CueReading kGlare{0.05f, 1};
const CueReading kWeakGlare{0.03f, 1};
const CueReading kDevice{0.5f, 1};
const CueReading kFlat{0.5f, 1};
const CueReading kDepth{0.9f, 1};
const CueReading kBlink{1, 1};

std::set<LivenessCue> allCues()
{
    return {LivenessCue::glossGlare, LivenessCue::deviceDetected, LivenessCue::flatVs3D, LivenessCue::depthPose,
            LivenessCue::blink};
}

std::string describe(const LivenessDecision &decision)
{
    const char *kinds[] = {"pending", "confirmed", "denied"};
    std::string text = kinds[int(decision.kind())];
    if (decision.cue())
        text += "(" + LivenessCues::valueOf(*decision.cue()).toStdString() + ")";
    return text;
}

LivenessFrame glareFrame(Instant at, float specularFraction)
{
    LivenessFrame frame;
    frame.timestamp = at;
    frame.glare = GlareSample{130, specularFraction, 1.0f};
    return frame;
}

} // namespace

TEST(LivenessEvaluator, countsCumulativelyAndDecidesDenialsFirst)
{
    const auto pending = LivenessDecision::pending();
    struct Row {
        const char *tag;
        LivenessMode mode;
        std::set<LivenessCue> enabled;
        QList<Readings> frames;
        QList<LivenessDecision> expected;
    };
    const Row rows[] = {
        {"light mode waits three frames", LivenessMode::light, allCues(), {{}, {}, {}},
         {pending, pending, LivenessDecision::confirmed()}},
        {"glare counts need not be consecutive", LivenessMode::heavy, allCues(),
         {{{LivenessCue::glossGlare, kGlare}}, {{LivenessCue::glossGlare, kGlare}},
          {{LivenessCue::glossGlare, kWeakGlare}}, {{LivenessCue::glossGlare, kGlare}}},
         {pending, pending, pending, LivenessDecision::denied(LivenessCue::glossGlare)}},
        {"disabled glare is ignored", LivenessMode::light,
         {LivenessCue::deviceDetected, LivenessCue::flatVs3D, LivenessCue::depthPose, LivenessCue::blink},
         {{{LivenessCue::glossGlare, kGlare}}, {{LivenessCue::glossGlare, kGlare}},
          {{LivenessCue::glossGlare, kGlare}}},
         {pending, pending, LivenessDecision::confirmed()}},
        {"heavy mode without confirming cues stays pending", LivenessMode::heavy,
         {LivenessCue::glossGlare, LivenessCue::deviceDetected},
         {{{LivenessCue::flatVs3D, kFlat}, {LivenessCue::blink, kBlink}}, {{LivenessCue::flatVs3D, kFlat}},
          {{LivenessCue::depthPose, kDepth}}, {{LivenessCue::depthPose, kDepth}}},
         {pending, pending, pending, pending}},
        {"one blink confirms", LivenessMode::heavy, allCues(), {{}, {{LivenessCue::blink, kBlink}}},
         {pending, LivenessDecision::confirmed(LivenessCue::blink)}},
        {"flat-versus-3-D goes before blink", LivenessMode::heavy, allCues(),
         {{{LivenessCue::flatVs3D, kFlat}}, {{LivenessCue::flatVs3D, kFlat}, {LivenessCue::blink, kBlink}}},
         {pending, LivenessDecision::confirmed(LivenessCue::flatVs3D)}},
        {"depth and pose needs two frames", LivenessMode::heavy, allCues(),
         {{{LivenessCue::depthPose, kDepth}}, {{LivenessCue::depthPose, kDepth}}},
         {pending, LivenessDecision::confirmed(LivenessCue::depthPose)}},
        {"glare denies before a device", LivenessMode::light, allCues(),
         QList<Readings>(3, Readings{{LivenessCue::glossGlare, kGlare}, {LivenessCue::deviceDetected, kDevice}}),
         {pending, pending, LivenessDecision::denied(LivenessCue::glossGlare)}},
        {"a later denial replaces a confirmation", LivenessMode::light, allCues(),
         {{}, {}, {{LivenessCue::deviceDetected, kDevice}}, {{LivenessCue::deviceDetected, kDevice}},
          {{LivenessCue::deviceDetected, kDevice}}},
         {pending, pending, LivenessDecision::confirmed(), LivenessDecision::confirmed(),
          LivenessDecision::denied(LivenessCue::deviceDetected)}},
        {"a reading without confidence never counts", LivenessMode::heavy, allCues(),
         {{{LivenessCue::blink, {1, 0}}}, {{LivenessCue::blink, {1, 0}}}}, {pending, pending}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        LivenessEvaluator evaluator;
        evaluator.mode = row.mode;
        evaluator.enabledCues = row.enabled;
        ASSERT_EQ(row.frames.size(), row.expected.size());
        for (int i = 0; i < row.frames.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const LivenessSnapshot snapshot = evaluator.observe(row.frames[i]);
            EXPECT_EQ(describe(snapshot.decision), describe(row.expected[i]));
            EXPECT_EQ(snapshot.frameCount, i + 1);
            EXPECT_EQ(snapshot.cueStates.size(), 5u);
        }
    }
}

TEST(LivenessEvaluator, disabledCueStillCountsAndFires)
{
    LivenessEvaluator evaluator;
    evaluator.enabledCues = {LivenessCue::deviceDetected};
    LivenessSnapshot snapshot;
    for (int i = 0; i < 3; ++i)
        snapshot = evaluator.observe({{LivenessCue::glossGlare, kGlare}});
    const LivenessCueState gloss = snapshot.cueStates.at(LivenessCue::glossGlare);
    EXPECT_EQ(gloss.framesCounted, 3);
    EXPECT_TRUE(gloss.hasFired);
    EXPECT_EQ(gloss.reading, kGlare);
    EXPECT_EQ(snapshot.cueStates.at(LivenessCue::blink), LivenessCueState{});
    EXPECT_TRUE(snapshot.decision.isConfirmed());
}

TEST(LivenessAnalyzer, windowKeepsFramesUpToItsLength)
{
    ManualClock clock;
    LivenessAnalyzer analyzer(2s);
    const Instant start = clock.now();
    for (const auto step : {0ms, 1000ms, 1000ms, 500ms}) {
        clock.advance(step);
        LivenessFrame frame;
        frame.timestamp = clock.now();
        analyzer.observe(frame);
    }
    QList<Duration> kept;
    for (const LivenessFrame &frame : analyzer.frames())
        kept.append(frame.timestamp - start);
    EXPECT_EQ(kept, (QList<Duration>{1000ms, 2000ms, 2500ms}));
}

TEST(LivenessAnalyzer, readsItsProvidersOnEveryFrame)
{
    ManualClock clock;
    LivenessAnalyzer analyzer(2s);
    EXPECT_EQ(analyzer.lastSnapshot(), LivenessSnapshot::empty());
    LivenessMode mode = LivenessMode::heavy;
    LivenessTuning tuning;
    analyzer.setModeProvider([&] { return mode; });
    analyzer.setTuningProvider([&] { return tuning; });

    LivenessSnapshot snapshot = analyzer.observe(glareFrame(clock.now(), 0.045f));
    EXPECT_EQ(snapshot.mode, LivenessMode::heavy);
    EXPECT_TRUE(snapshot.decision.isPending());
    EXPECT_NEAR(snapshot.cueStates.at(LivenessCue::glossGlare).reading.level, 0.5f, 1e-5);
    EXPECT_EQ(snapshot.cueStates.at(LivenessCue::glossGlare).framesCounted, 1);

    mode = LivenessMode::light;
    tuning.glossLevel = 0.9f;
    tuning.lightModeMinimumFrames = 2;
    clock.advance(200ms);
    snapshot = analyzer.observe(glareFrame(clock.now(), 0.045f));
    EXPECT_EQ(snapshot.mode, LivenessMode::light);
    EXPECT_EQ(snapshot.decision, LivenessDecision::confirmed());
    EXPECT_EQ(snapshot.frameCount, 2);
    EXPECT_EQ(snapshot.cueStates.at(LivenessCue::glossGlare).framesCounted, 1);
    EXPECT_EQ(analyzer.lastSnapshot(), snapshot);
}

TEST(LivenessAnalyzer, resetAfterDenialStartsAfresh)
{
    ManualClock clock;
    LivenessAnalyzer analyzer(2s);
    for (int i = 0; i < 3; ++i) {
        clock.advance(200ms);
        analyzer.observe(glareFrame(clock.now(), 0.08f));
    }
    ASSERT_EQ(analyzer.lastSnapshot().decision, LivenessDecision::denied(LivenessCue::glossGlare));

    analyzer.reset();
    EXPECT_TRUE(analyzer.frames().isEmpty());
    EXPECT_EQ(analyzer.lastSnapshot(), LivenessSnapshot::empty());
    EXPECT_EQ(analyzer.lastGeometry(), GeometryLivenessResult::empty());

    clock.advance(200ms);
    const LivenessSnapshot snapshot = analyzer.observe(glareFrame(clock.now(), 0.08f));
    EXPECT_EQ(snapshot.frameCount, 1);
    EXPECT_EQ(snapshot.cueStates.at(LivenessCue::glossGlare).framesCounted, 1);
    EXPECT_TRUE(snapshot.decision.isPending());
}

TEST(LivenessAnalyzer, heavyModeConfirmsATurningHeadNotATurnedPhoto)
{
    struct Row {
        const char *tag;
        SyntheticFace::Shape shape;
        std::set<LivenessCue> enabled;
        LivenessDecision expected;
    };
    const Row rows[] = {
        {"head", SyntheticFace::Shape::head, allCues(), LivenessDecision::confirmed(LivenessCue::flatVs3D)},
        {"photo", SyntheticFace::Shape::photo,
         {LivenessCue::glossGlare, LivenessCue::deviceDetected, LivenessCue::flatVs3D, LivenessCue::blink},
         LivenessDecision::pending()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ManualClock clock;
        LivenessAnalyzer analyzer(2s);
        analyzer.setModeProvider([] { return LivenessMode::heavy; });
        analyzer.setEnabledCuesProvider([&] { return row.enabled; });
        LivenessDecision firstDecision;
        for (int i = 0; i < 10; ++i) {
            const double yaw = -9.0 + 2.0 * i;
            const LivenessSnapshot snapshot = analyzer.observe(SyntheticFace::frame(row.shape, yaw, clock.now()));
            if (firstDecision.isPending())
                firstDecision = snapshot.decision;
            clock.advance(150ms);
        }
        EXPECT_EQ(describe(firstDecision), describe(row.expected));
        EXPECT_EQ(analyzer.lastGeometry().validLandmarkCount, 85);
        EXPECT_GT(analyzer.lastGeometry().pairsAnalyzed, 0);
    }
}

TEST(LivenessAnalyzer, heavyModeConfirmsABlinkWhenTheEyesReopen)
{
    ManualClock clock;
    LivenessAnalyzer analyzer(2s);
    analyzer.setModeProvider([] { return LivenessMode::heavy; });
    const double ratios[] = {0.30, 0.31, 0.08, 0.29, 0.30};
    QList<std::string> decisions;
    for (double ratio : ratios) {
        LivenessFrame frame;
        frame.timestamp = clock.now();
        frame.leftEyeAspectRatio = ratio;
        frame.rightEyeAspectRatio = ratio;
        decisions.append(describe(analyzer.observe(frame).decision));
        clock.advance(100ms);
    }
    EXPECT_EQ(decisions, (QList<std::string>{"pending", "pending", "pending", "confirmed(blink)", "confirmed(blink)"}));
}
