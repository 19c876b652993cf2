#include "FaceLabCalibration.h"
#include "FaceLabFormats.h"
#include "FaceLabPageModel.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <QMap>

using namespace Qt::StringLiterals;

namespace {

CalibrationSample trial(float similarity, bool genuine)
{
    return {QUuid::createUuid(), similarity, genuine};
}

FaceSample sampleWith(std::optional<float> quality, std::optional<QString> pose = std::nullopt)
{
    return FaceSample{{1.0f}, std::move(pose), QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC), quality};
}

} // namespace

TEST(FaceLabCalibration, suggestsTheMidpointOfTheClosestScoresInSinglePrecision)
{
    struct Row {
        const char *tag;
        QList<float> genuine;
        QList<float> impostor;
        std::optional<float> suggested;
        bool overlap;
    };
    const Row rows[] = {
        {"separate", {0.62f, 0.80f}, {0.30f, 0.41f}, (0.62f + 0.41f) * 0.5f, false},
        {"overlapping", {0.45f}, {0.50f}, 0.475f, true},
        {"equal scores overlap", {0.5f}, {0.5f}, 0.5f, true},
        {"genuine only", {0.7f, 0.9f}, {}, std::nullopt, false},
        {"impostor only", {}, {0.2f}, std::nullopt, false},
        {"none", {}, {}, std::nullopt, false},
        // The weakest genuine and the strongest impostor decide, whatever the order of recording.
        {"extremes decide", {0.9f, 0.55f, 0.7f}, {-0.2f, 0.35f, 0.1f}, (0.55f + 0.35f) * 0.5f, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        QList<CalibrationSample> samples;
        for (float g : row.genuine)
            samples.append(trial(g, true));
        for (float i : row.impostor)
            samples.append(trial(i, false));
        const auto suggested = FaceLabCalibration::suggestedThreshold(samples);
        ASSERT_EQ(suggested.has_value(), row.suggested.has_value());
        if (suggested) {
            EXPECT_EQ(*suggested, *row.suggested);  // bit for bit: the arithmetic is 32-bit
        }
        EXPECT_EQ(FaceLabCalibration::distributionsOverlap(samples), row.overlap);
    }
    // The separated example reads 0.515 with three decimals.
    EXPECT_EQ(FaceLabFormats::fixed3(*FaceLabCalibration::suggestedThreshold(
                  {trial(0.62f, true), trial(0.80f, true), trial(0.30f, false), trial(0.41f, false)})),
              u"0.515"_s);
}

TEST(FaceLabCalibration, countsOnlyKnownQualitiesBelowPointFourAsLow)
{
    struct Row {
        const char *tag;
        std::optional<float> quality;
        bool low;
        QString shown;
    };
    const Row rows[] = {
        {"exactly 0.4", 0.4f, false, u"40%"_s},
        {"0.399 reads 40% yet is low", 0.399f, true, u"40%"_s},
        {"0.39", 0.39f, true, u"39%"_s},
        {"no quality", std::nullopt, false, u"—"_s},
        {"high", 0.87f, false, u"87%"_s},
    };
    FaceIdentity identity;
    int expectedLow = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(FaceLabCalibration::isLowQuality(row.quality), row.low);
        identity.samples.append(sampleWith(row.quality));
        expectedLow += row.low ? 1 : 0;
        const QVariantMap line = FaceLabPageModel::sampleLines(identity).last().toMap();
        EXPECT_EQ(line.value(u"quality"_s).toString(), row.shown);
        EXPECT_EQ(line.value(u"isLowQuality"_s).toBool(), row.low);
    }
    EXPECT_EQ(FaceLabCalibration::lowQualityCount(identity), expectedLow);
    EXPECT_EQ(FaceLabPageModel::lowQualityText(identity), u"2 of 5 samples are low quality"_s);
}

TEST(FaceLabCalibration, identityRowTextsCountPosesOnceAndSamplesWithoutPoseAsUntagged)
{
    FaceIdentity identity;
    identity.createdAt = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    identity.samples = {sampleWith(0.9f, u"center"_s), sampleWith(0.9f, u"center"_s), sampleWith(0.9f, u"center"_s),
                        sampleWith(0.9f, u"top_left"_s), sampleWith(0.9f)};
    EXPECT_EQ(FaceLabCalibration::posesCaptured(identity), 2);
    EXPECT_TRUE(FaceLabPageModel::identitySummary(identity).startsWith(u"2/9 poses · 5 samples · enrolled "_s));
    EXPECT_TRUE(FaceLabPageModel::lowQualityText(identity).isEmpty());
    const QVariantList lines = FaceLabPageModel::sampleLines(identity);
    EXPECT_EQ(lines[0].toMap().value(u"position"_s).toString(), u" 1"_s);
    EXPECT_EQ(lines[3].toMap().value(u"pose"_s).toString(), u"top_left"_s);
    EXPECT_EQ(lines[4].toMap().value(u"pose"_s).toString(), u"untagged"_s);
    // Only the Enroll list drops the plural ending.
    identity.samples = {sampleWith(0.9f)};
    EXPECT_EQ(FaceLabFormats::sampleCount(1), u"1 sample"_s);
    EXPECT_EQ(FaceLabFormats::sampleCount(2), u"2 samples"_s);
    EXPECT_TRUE(FaceLabPageModel::identitySummary(identity).contains(u" 1 samples · enrolled "_s));
    // LANG=C: the enrolment time in hours and minutes, as every view's short time.
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    const QString summary = FaceLabPageModel::identitySummary(identity);
    QLocale::setDefault(before);
    EXPECT_TRUE(QRegularExpression(u", \\d\\d:\\d\\d$"_s).match(summary).hasMatch()) << summary.toStdString();
}

TEST(FaceLabFormats, readoutNumbers)
{
    struct Row {
        const char *tag;
        QString shown;
        QString expected;
    };
    const Row rows[] = {
        {"percent rounds", FaceLabFormats::percent(0.573), u"57%"_s},
        {"percent of one", FaceLabFormats::percent(1.0), u"100%"_s},
        {"percent absent", FaceLabFormats::percent(std::optional<double>()), u"—"_s},
        {"signed positive", FaceLabFormats::signed3(0.12), u"+0.120"_s},
        {"signed negative", FaceLabFormats::signed3(-1.0), u"-1.000"_s},
        {"signed zero", FaceLabFormats::signed3(0.0), u"+0.000"_s},
        {"signed absent", FaceLabFormats::signed3(std::nullopt), u"—"_s},
        {"angle", FaceLabFormats::signed2(-0.054), u"-0.05"_s},
        {"angle absent", FaceLabFormats::signed2(std::nullopt), u"—"_s},
        {"crop truncated", FaceLabFormats::pixels(312.8), u"312px"_s},
        {"crop whole", FaceLabFormats::pixels(448.0), u"448px"_s},
        // 0.515 in single precision lies just below 0.515.
        {"threshold from a float", FaceLabFormats::fixed2(0.515f), u"0.51"_s},
        {"threshold", FaceLabFormats::fixed2(0.6), u"0.60"_s},
        {"similarity", FaceLabFormats::fixed3(0.7104), u"0.710"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(row.shown, row.expected);
    }
}

TEST(FaceLabFormats, ratiosAreSortedByKeyAndJoinedByTwoSpaces)
{
    const QMap<QString, double> ratios{{u"zeta"_s, -0.5}, {u"alpha"_s, 0.1234}, {u"mid"_s, 2.0}};
    EXPECT_EQ(FaceLabFormats::ratiosLine(ratios), u"alpha +0.123  mid +2.000  zeta -0.500"_s);
    EXPECT_TRUE(FaceLabFormats::ratiosLine({}).isEmpty());
}

TEST(FaceLabFormats, decisionTextsAndColours)
{
    struct Row {
        const char *tag;
        LivenessDecision decision;
        QString text;
        QString color;
    };
    const Row rows[] = {
        {"confirmed by a cue", LivenessDecision::confirmed(LivenessCue::flatVs3D), u"Live — confirmed by Flat vs 3D"_s, u"green"_s},
        {"confirmed by blink", LivenessDecision::confirmed(LivenessCue::blink), u"Live — confirmed by Blink"_s, u"green"_s},
        {"light mode", LivenessDecision::confirmed(), u"Live — auto-confirmed (Light mode)"_s, u"green"_s},
        {"denied", LivenessDecision::denied(LivenessCue::glossGlare), u"Spoof — denied by Gloss/glare"_s, u"red"_s},
        {"denied by device", LivenessDecision::denied(LivenessCue::deviceDetected), u"Spoof — denied by Device detected"_s, u"red"_s},
        {"pending", LivenessDecision::pending(), u"Pending — nothing decided yet"_s, u"secondary"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(FaceLabFormats::decisionText(row.decision), row.text);
        EXPECT_EQ(FaceLabFormats::decisionColor(row.decision), row.color);
    }
}

TEST(FaceLabFormats, alignmentTiersAndCueNames)
{
    EXPECT_EQ(FaceLabFormats::alignmentTier(AlignmentTier::fivePoint), u"5-point"_s);
    EXPECT_EQ(FaceLabFormats::alignmentTier(AlignmentTier::twoPoint), u"2-point (eyes only)"_s);
    EXPECT_EQ(FaceLabFormats::alignmentTier(AlignmentTier::paddedCrop), u"padded crop (no alignment)"_s);
    const QStringList names{u"Gloss/glare"_s, u"Device detected"_s, u"Flat vs 3D"_s, u"Depth/pose"_s, u"Blink"_s};
    const QList<bool> confirm{false, false, true, true, true};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const LivenessCue cue = LivenessCues::allCases()[i];
        EXPECT_EQ(FaceLabFormats::cueName(cue), names[i]);
        EXPECT_EQ(FaceLabFormats::isConfirmCue(cue), confirm[i]);
        EXPECT_FALSE(FaceLabFormats::cueHelp(cue).isEmpty());
    }
}
