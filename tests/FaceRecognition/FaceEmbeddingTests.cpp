#include "FaceEmbedding.h"
#include "FaceIdentity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using FaceEmbedding::WeightedVector;
using Vector = std::vector<float>;

namespace {

void expectNear(const Vector &actual, const Vector &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "at " << i;
}

const float notANumber = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST(FaceEmbedding, l2NormalizedScalesToUnitLengthAndLeavesDegenerateVectorsAlone)
{
    expectNear(FaceEmbedding::l2Normalized({3, 4}), {0.6f, 0.8f});
    EXPECT_EQ(FaceEmbedding::l2Normalized({0, 0, 0}), (Vector{0, 0, 0}));
    EXPECT_TRUE(FaceEmbedding::l2Normalized({}).empty());
    const Vector withNan = FaceEmbedding::l2Normalized({notANumber, 1});
    EXPECT_TRUE(std::isnan(withNan[0]));
    EXPECT_EQ(withNan[1], 1.0f);
}

TEST(FaceEmbedding, averageNormalisesEachVectorAndCountsSkippedOnes)
{
    expectNear(*FaceEmbedding::average({{1, 0}, {0, 2}}), {0.70710677f, 0.70710677f});
    // The odd-length vector is skipped; the final normalisation cancels its place in the divisor.
    expectNear(*FaceEmbedding::average({{1, 0}, {0, 2}, {5, 5, 5}}), {0.70710677f, 0.70710677f});
    EXPECT_EQ(*FaceEmbedding::average({{0, 0}, {0, 0}}), (Vector{0, 0}));
    EXPECT_FALSE(FaceEmbedding::average({}));
    EXPECT_FALSE(FaceEmbedding::average({{}, {1, 2}}));
}

TEST(FaceEmbedding, weightedAverageUsesOnlyPositiveWeights)
{
    expectNear(*FaceEmbedding::weightedAverage({{{2, 0}, 3}, {{0, 1}, 1}}), FaceEmbedding::l2Normalized({3, 1}));
    // Weight 0, a negative weight and another length contribute nothing.
    expectNear(*FaceEmbedding::weightedAverage({{{1, 0}, 1}, {{0, 1}, 0}, {{0, 1}, -2}, {{0, 1, 0}, 9}}), {1, 0});
    EXPECT_FALSE(FaceEmbedding::weightedAverage({{{1, 0}, 0}, {{0, 1}, -1}}));
    EXPECT_FALSE(FaceEmbedding::weightedAverage({{{1, 0}, notANumber}}));
    EXPECT_FALSE(FaceEmbedding::weightedAverage({}));
    EXPECT_FALSE(FaceEmbedding::weightedAverage({{{}, 1}}));
}

TEST(FaceSample, templateWeightFollowsPoseAndQuality)
{
    struct Row {
        const char *tag;
        std::optional<QString> pose;
        std::optional<float> quality;
        float weight;
    };
    const Row rows[] = {
        {"no pose, no quality", std::nullopt, std::nullopt, 4.375f},
        {"center, good quality", QStringLiteral("center"), 0.5f, 4.375f},
        {"center, low quality", QStringLiteral("center"), 0.49f, 3.5f},
        {"left, no quality", QStringLiteral("left"), std::nullopt, 1.25f},
        {"left, low quality", QStringLiteral("left"), 0.3f, 1.0f},
        {"pose names are exact", QStringLiteral("Center"), 0.9f, 1.25f},
        {"quality NaN counts as low", std::nullopt, notANumber, 3.5f},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        FaceSample sample;
        sample.pose = row.pose;
        sample.quality = row.quality;
        EXPECT_FLOAT_EQ(sample.templateWeight(), row.weight);
    }
}

TEST(FaceIdentity, templateIsTheWeightedMeanOfTheSamples)
{
    FaceIdentity identity;
    EXPECT_FALSE(identity.templateEmbedding());

    FaceSample centre{{1, 0}, std::nullopt, {}, std::nullopt};          // 4.375
    FaceSample side{{0, 10}, QStringLiteral("left"), {}, 0.3f};         // 1.0
    identity.samples = {centre, side};
    expectNear(*identity.templateEmbedding(), FaceEmbedding::l2Normalized({4.375f, 1.0f}));

    // Embeddings of another length than the first fall out of the mean.
    identity.samples = {centre, FaceSample{{0, 1, 0}, std::nullopt, {}, std::nullopt}};
    expectNear(*identity.templateEmbedding(), {1, 0});
}
