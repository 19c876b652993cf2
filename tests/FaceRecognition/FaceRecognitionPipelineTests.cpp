#include "ArcFaceEmbedderError.h"
#include "BrimletSettings.h"
#include "DefaultsStore.h"
#include "FaceRecognitionPipeline.h"
#include "FaceRecognitionPipelineError.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

const QString arcFace = QStringLiteral("arcface-w600k_mbf-v1");

// Gives a fixed vector, or throws, and records the size of the image it was given.
class FakeEmbedder : public FaceEmbedder {
public:
    explicit FakeEmbedder(bool requiresAlignment = true) : m_requiresAlignment(requiresAlignment) {}
    QString name() const override { return QStringLiteral("Fake"); }
    QString modelIdentifier() const override { return arcFace; }
    int embeddingDimension() const override { return 3; }
    bool requiresAlignment() const override { return m_requiresAlignment; }
    std::vector<float> embedding(const QImage &image) const override
    {
        lastImageSize = image.size();
        if (fail)
            throw ArcFaceEmbedderError::unexpectedOutput(QStringLiteral("broken"));
        return {1, 0, 0};
    }
    bool fail = false;
    mutable QSize lastImageSize;

private:
    bool m_requiresAlignment;
};

std::unique_ptr<FaceRecognitionPipeline> pipelineWith(std::shared_ptr<FakeEmbedder> embedder)
{
    return std::make_unique<FaceRecognitionPipeline>([embedder] { return std::make_unique<FakeEmbedder>(*embedder); });
}

FaceIdentity identity(const QString &name, const QList<std::vector<float>> &embeddings,
                      const QString &model = arcFace)
{
    FaceIdentity result;
    result.id = QUuid::createUuid();
    result.name = name;
    result.modelIdentifier = model;
    result.embeddingDimension = 3;
    for (const auto &e : embeddings)
        result.samples.append(FaceSample{e, QStringLiteral("center"), {}, 0.9f});
    return result;
}

ScoredIdentity scored(float centroid, float maxSample, const QString &model = arcFace)
{
    return {identity(QStringLiteral("A"), {{1, 0, 0}}, model), centroid, maxSample};
}

// A face of the given normalised box in a 640 x 480 frame.
DetectedFace faceAt(double x, double y, double width, double height)
{
    DetectedFace face;
    face.imageSize = QSize(640, 480);
    face.normalizedBoundingBox = QRectF(x, y, width, height);
    face.boundingBox = DetectedFace::pixelBox(face.normalizedBoundingBox, face.imageSize);
    return face;
}

struct MinimumWidth {
    explicit MinimumWidth(float width) { FaceRecognitionPipeline::setMinimumProminentFaceWidth(width); }
    ~MinimumWidth() { FaceRecognitionPipeline::setMinimumProminentFaceWidth(previous); }
    float previous = FaceRecognitionPipeline::minimumProminentFaceWidth();
};

} // namespace

TEST(FaceRecognitionPipeline, acceptanceRule)
{
    struct Row {
        const char *tag;
        float c, m, t;
        bool accepted;
    } rows[] = {
        {"centroid at the threshold, sample above its floor", 0.66f, 0.57f, 0.66f, true},
        {"centroid short, blend carries it", 0.65f, 0.70f, 0.66f, true},
        {"sample below both floors", 0.70f, 0.55f, 0.66f, false},
        {"low threshold keeps the 0.52 floor", 0.60f, 0.52f, 0.58f, true},
        {"just under the 0.52 floor", 0.60f, 0.519f, 0.58f, false},
        {"blend short of the threshold", 0.60f, 0.64f, 0.66f, false},
        {"blend reaches, sample under the blended floor", 0.50f, 0.60f, 0.58f, false},
        {"both far above", 0.90f, 0.95f, 0.68f, true},
        {"centroid above, sample at the centroid floor", 0.68f, 0.58f, 0.68f, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(FaceRecognitionPipeline::isAccepted(row.c, row.m, row.t), row.accepted);
    }
}

TEST(FaceRecognitionPipeline, floorsForTheOfferedThresholds)
{
    struct Row {
        float threshold, centroidFloor, blendedFloor;
    } rows[] = {{0.58f, 0.52f, 0.58f}, {0.63f, 0.53f, 0.58f}, {0.66f, 0.56f, 0.61f}, {0.68f, 0.58f, 0.63f}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.threshold);
        EXPECT_NEAR(FaceRecognitionPipeline::centroidTestFloor(row.threshold), row.centroidFloor, 1e-6);
        EXPECT_NEAR(FaceRecognitionPipeline::blendedTestFloor(row.threshold), row.blendedFloor, 1e-6);
    }
}

TEST(FaceRecognitionPipeline, bestMatchExaminesOnlyTheBestIdentityOfTheSameModel)
{
    const auto pipeline = pipelineWith(std::make_shared<FakeEmbedder>());
    struct Row {
        const char *tag;
        QList<ScoredIdentity> scores;
        bool accepted;
    } rows[] = {
        {"empty", {}, false},
        {"accepted", {scored(0.70f, 0.72f)}, true},
        {"only the first is examined", {scored(0.64f, 0.60f), scored(0.63f, 0.90f)}, false},
        {"another model identifier", {scored(0.95f, 0.97f, QStringLiteral("vision-feature-print-v1"))}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const std::optional<ScoredIdentity> match = pipeline->bestMatch(row.scores, 0.66f);
        EXPECT_EQ(match.has_value(), row.accepted);
        if (match) {
            EXPECT_EQ(match->identity, row.scores.first().identity);
        }
    }
}

TEST(FaceRecognitionPipeline, scoresIdentitiesBestFirstAndSkipsThoseWithoutSamples)
{
    const auto pipeline = pipelineWith(std::make_shared<FakeEmbedder>());
    const FaceIdentity far = identity(QStringLiteral("far"), {{0, 1, 0}});
    const FaceIdentity tieA = identity(QStringLiteral("tie A"), {{1, 1, 0}, {1, 0, 0}});
    const FaceIdentity tieB = identity(QStringLiteral("tie B"), {{1, 1, 0}, {1, 0, 0}});
    const FaceIdentity empty = identity(QStringLiteral("empty"), {});
    const FaceIdentity otherLength = identity(QStringLiteral("other length"), {{1, 0}});

    const QList<ScoredIdentity> scores = pipeline->score({1, 0, 0}, {far, empty, tieA, otherLength, tieB});
    ASSERT_EQ(scores.size(), 4);
    EXPECT_EQ(scores[0].identity.name, QStringLiteral("tie A"));
    EXPECT_EQ(scores[1].identity.name, QStringLiteral("tie B"));
    EXPECT_FLOAT_EQ(scores[0].maxSampleSimilarity, 1.0f);
    EXPECT_GT(scores[0].centroidSimilarity, 0.9f);
    EXPECT_LT(scores[0].centroidSimilarity, 1.0f);
    EXPECT_EQ(scores[2].identity.name, QStringLiteral("far"));
    EXPECT_EQ(scores[3].identity.name, QStringLiteral("other length"));
    EXPECT_EQ(scores[3].centroidSimilarity, 0.0f);
    EXPECT_EQ(scores[3].maxSampleSimilarity, 0.0f);
}

TEST(FaceRecognitionPipeline, cosine)
{
    struct Row {
        const char *tag;
        std::vector<float> a, b;
        float expected;
    } rows[] = {
        {"same direction", {1, 2, 3}, {2, 4, 6}, 1.0f},
        {"opposite", {1, 0}, {-3, 0}, -1.0f},
        {"orthogonal", {1, 0}, {0, 1}, 0.0f},
        {"lengths differ", {1, 0}, {1, 0, 0}, 0.0f},
        {"empty", {}, {}, 0.0f},
        {"zero vector", {0, 0}, {1, 0}, 0.0f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_NEAR(FaceRecognitionPipeline::cosine(row.a, row.b), row.expected, 1e-6);
    }
}

TEST(FaceRecognitionPipeline, dominantFaceRules)
{
    const MinimumWidth width(0.2f);
    const DetectedFace narrow = faceAt(0.05, 0.3, 0.15, 0.2);      // too narrow, however near
    const DetectedFace small = faceAt(0.10, 0.30, double(0.2f), 0.25);  // exactly at the limit
    const DetectedFace large = faceAt(0.55, 0.30, 0.40, 0.50);
    const DetectedFace largeTwin = faceAt(0.50, 0.10, 0.40, 0.50);  // same pixel area as `large`
    const QPointF smallCentre = small.normalizedBoundingBox.center();
    const auto boxAround = [](QPointF centre) { return QRectF(centre - QPointF(0.05, 0.05), QSizeF(0.1, 0.1)); };
    struct Row {
        const char *tag;
        QList<DetectedFace> faces;
        std::optional<QRectF> preferred;
        std::optional<QRectF> chosen;  // by its normalised box
    } rows[] = {
        {"no faces", {}, std::nullopt, std::nullopt},
        {"only a narrow face", {narrow}, std::nullopt, std::nullopt},
        {"the narrow one is passed over", {narrow, small}, std::nullopt, small.normalizedBoundingBox},
        {"largest without a preference", {small, large}, std::nullopt, large.normalizedBoundingBox},
        {"preferred box 0.29 away keeps the small face", {small, large},
         boxAround(smallCentre - QPointF(0.29, 0)), small.normalizedBoundingBox},
        {"preferred box just 0.30 away gives the largest", {small, large},
         boxAround(smallCentre - QPointF(0.30 + 1e-9, 0)), large.normalizedBoundingBox},
        {"preferred box near a narrow face only", {narrow, large},
         boxAround(narrow.normalizedBoundingBox.center()), large.normalizedBoundingBox},
        {"equal areas: the earlier", {largeTwin, large}, std::nullopt, largeTwin.normalizedBoundingBox},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        const std::optional<DetectedFace> face = FaceRecognitionPipeline::selectDominantFace(row.faces, row.preferred);
        ASSERT_EQ(face.has_value(), row.chosen.has_value());
        if (face) {
            EXPECT_EQ(face->normalizedBoundingBox, *row.chosen);
        }
    }

    // Enrolment's choice ignores the width limit.
    EXPECT_EQ(FaceRecognitionPipeline::largestFace({narrow})->normalizedBoundingBox, narrow.normalizedBoundingBox);
    EXPECT_EQ(FaceRecognitionPipeline::largestFace({largeTwin, small, large})->normalizedBoundingBox,
              largeTwin.normalizedBoundingBox);
    EXPECT_FALSE(FaceRecognitionPipeline::largestFace({}));
}

TEST(FaceRecognitionPipeline, followsTheSettingsMinimumFaceWidth)
{
    const MinimumWidth restore(0.18f);
    DefaultsStore defaults;
    BrimletSettings settings(defaults);
    FaceRecognitionPipeline::followMinimumFaceWidth(settings);
    EXPECT_FLOAT_EQ(FaceRecognitionPipeline::minimumProminentFaceWidth(), 0.21f);
    settings.setMinimumFaceWidth(0.15f);
    EXPECT_FLOAT_EQ(FaceRecognitionPipeline::minimumProminentFaceWidth(), 0.15f);
    settings.setMinimumFaceWidthHandler({});
}

TEST(FaceRecognitionPipeline, fallsBackToTheFeaturePrintWhenArcFaceIsUnavailable)
{
    const FaceRecognitionPipeline pipeline([]() -> std::unique_ptr<FaceEmbedder> {
        throw ArcFaceEmbedderError::modelNotFound();
    });
    EXPECT_TRUE(pipeline.usingFallbackEmbedder());
    EXPECT_EQ(pipeline.fallbackReason(), ArcFaceEmbedderError::modelNotFound().description());
    EXPECT_EQ(pipeline.embedder().name(), QStringLiteral("Built-in Feature Print"));
    EXPECT_EQ(pipeline.embedder().modelIdentifier(), QStringLiteral("vision-feature-print-v1"));
    EXPECT_EQ(pipeline.embedder().embeddingDimension(), 2048);
    EXPECT_FALSE(pipeline.embedder().requiresAlignment());

    // An identity enrolled with ArcFace never matches the fallback's embeddings.
    EXPECT_FALSE(pipeline.bestMatch({scored(0.99f, 0.99f)}, 0.66f));

    const auto arc = pipelineWith(std::make_shared<FakeEmbedder>());
    EXPECT_FALSE(arc->usingFallbackEmbedder());
    EXPECT_TRUE(arc->fallbackReason().isNull());
}

TEST(FaceRecognitionPipeline, recognizeAlignsOrCropsAndPassesEmbedderFailuresOn)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const DetectedFace face = faceAt(0.25, 0.25, 0.25, 0.25);  // 160 x 120 pixels, no landmarks

    auto aligning = std::make_shared<FakeEmbedder>(true);
    const FaceRecognitionResult aligned = pipelineWith(aligning)->recognize(face, image);
    EXPECT_EQ(aligned.alignmentTier, AlignmentTier::paddedCrop);
    EXPECT_EQ(aligned.alignedImage.size(), QSize(112, 112));
    EXPECT_EQ(aligned.embedding, (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(aligned.face.normalizedBoundingBox, face.normalizedBoundingBox);

    // Without alignment the grown box is cut out unscaled, clipped to the image.
    const FaceRecognitionPipeline cropping([] { return std::make_unique<FakeEmbedder>(false); });
    EXPECT_EQ(cropping.recognize(face, image).alignedImage.size(), QSize(224, 168));
    const DetectedFace atEdge = faceAt(0.0, 0.0, 0.25, 0.25);
    EXPECT_EQ(cropping.recognize(atEdge, image).alignedImage.size(), QSize(192, 144));

    for (const FaceRecognitionPipeline *pipeline : {&cropping}) {
        DetectedFace outside = face;
        outside.boundingBox = QRectF(900, 900, 100, 100);
        try {
            pipeline->recognize(outside, image);
            FAIL() << "a face outside the image was recognised";
        } catch (const FaceRecognitionPipelineError &error) {
            EXPECT_EQ(error, FaceRecognitionPipelineError::alignmentFailed());
            EXPECT_EQ(error.description(), QStringLiteral("Could not align the detected face."));
        }
    }

    auto failing = std::make_shared<FakeEmbedder>(true);
    failing->fail = true;
    EXPECT_THROW(pipelineWith(failing)->recognize(face, image), ArcFaceEmbedderError);
}
