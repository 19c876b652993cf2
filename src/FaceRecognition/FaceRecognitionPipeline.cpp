#include "FaceRecognitionPipeline.h"

#include "ArcFaceEmbedder.h"
#include "BrimletSettings.h"
#include "FaceAligner.h"
#include "FaceRecognitionPipelineError.h"
#include "GradientHistogramEmbedder.h"

#include <QLineF>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
std::atomic<float> s_minimumProminentFaceWidth{0.18f};

double area(const DetectedFace &face)
{
    return face.boundingBox.width() * face.boundingBox.height();
}
} // namespace

FaceRecognitionPipeline::FaceRecognitionPipeline(QObject *parent)
    : FaceRecognitionPipeline([] { return std::make_unique<ArcFaceEmbedder>(); }, parent)
{
}

FaceRecognitionPipeline::FaceRecognitionPipeline(const EmbedderFactory &makeMainEmbedder, QObject *parent)
    : QObject(parent)
{
    try {
        m_embedder = makeMainEmbedder();
    } catch (const FaceRecognitionError &error) {
        m_fallbackReason = error.description();
    } catch (const std::exception &error) {
        m_fallbackReason = QString::fromUtf8(error.what());
    }
    if (!m_embedder) {
        if (m_fallbackReason.isNull())
            m_fallbackReason = QStringLiteral("");
        m_embedder = std::make_shared<GradientHistogramEmbedder>(QStringLiteral("Built-in Feature Print"),
                                                                  QStringLiteral("vision-feature-print-v1"), 2048, false);
        m_usingFallbackEmbedder = true;
    }
}

float FaceRecognitionPipeline::minimumProminentFaceWidth()
{
    return s_minimumProminentFaceWidth.load();
}

void FaceRecognitionPipeline::setMinimumProminentFaceWidth(float width)
{
    s_minimumProminentFaceWidth.store(width);
}

void FaceRecognitionPipeline::followMinimumFaceWidth(BrimletSettings &settings)
{
    settings.setMinimumFaceWidthHandler(&FaceRecognitionPipeline::setMinimumProminentFaceWidth);
}

std::optional<DetectedFace> FaceRecognitionPipeline::selectDominantFace(const QList<DetectedFace> &faces,
                                                                        const std::optional<QRectF> &preferNear)
{
    const double minimumWidth = minimumProminentFaceWidth();
    QList<DetectedFace> candidates;
    for (const DetectedFace &face : faces) {
        if (face.normalizedBoundingBox.width() >= minimumWidth)
            candidates.append(face);
    }

    if (preferNear && !candidates.isEmpty()) {
        const QPointF centre = preferNear->center();
        const DetectedFace *nearest = nullptr;
        double nearestDistance = 0;
        for (const DetectedFace &face : candidates) {
            const double distance = QLineF(face.normalizedBoundingBox.center(), centre).length();
            if (!nearest || distance < nearestDistance) {
                nearest = &face;
                nearestDistance = distance;
            }
        }
        if (nearestDistance < 0.3)
            return *nearest;
    }
    return largestFace(candidates);
}

std::optional<DetectedFace> FaceRecognitionPipeline::largestFace(const QList<DetectedFace> &faces)
{
    if (faces.isEmpty())
        return std::nullopt;
    const DetectedFace *largest = &faces.first();
    for (const DetectedFace &face : faces) {
        if (area(face) > area(*largest))
            largest = &face;
    }
    return *largest;
}

FaceRecognitionResult FaceRecognitionPipeline::recognize(const DetectedFace &face, const QImage &image) const
{
    FaceRecognitionResult result;
    if (m_embedder->requiresAlignment()) {
        const std::optional<AlignedFace> aligned = FaceAligner::align(face, image);
        if (!aligned)
            throw FaceRecognitionPipelineError::alignmentFailed();
        result.alignedImage = aligned->image;
        result.alignmentTier = aligned->tier;
    } else {
        const QRectF box = face.boundingBox;
        const QRectF grown = box.adjusted(-0.2 * box.width(), -0.2 * box.height(), 0.2 * box.width(),
                                          0.2 * box.height());
        const QRect crop = grown.intersected(QRectF(image.rect())).toAlignedRect().intersected(image.rect());
        if (grown.intersected(QRectF(image.rect())).isEmpty() || crop.isEmpty())
            throw FaceRecognitionPipelineError::alignmentFailed();
        result.alignedImage = image.copy(crop);
        if (result.alignedImage.isNull())
            throw FaceRecognitionPipelineError::alignmentFailed();
        result.alignmentTier = AlignmentTier::paddedCrop;
    }
    result.embedding = m_embedder->embedding(result.alignedImage);
    result.quality = face.quality;
    result.face = face;
    return result;
}

float FaceRecognitionPipeline::cosine(const std::vector<float> &a, const std::vector<float> &b)
{
    if (a.size() != b.size() || a.empty())
        return 0;
    float dot = 0;
    float na = 0;
    float nb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
        na += a[i] * a[i];
        nb += b[i] * b[i];
    }
    if (!(na > 0) || !(nb > 0))
        return 0;
    return dot / (std::sqrt(na) * std::sqrt(nb));
}

QList<ScoredIdentity> FaceRecognitionPipeline::score(const std::vector<float> &embedding,
                                                     const QList<FaceIdentity> &identities) const
{
    QList<ScoredIdentity> scores;
    for (const FaceIdentity &identity : identities) {
        const std::optional<std::vector<float>> centroid = identity.templateEmbedding();
        if (!centroid || identity.samples.isEmpty())
            continue;
        ScoredIdentity scored;
        scored.identity = identity;
        scored.centroidSimilarity = cosine(embedding, *centroid);
        bool first = true;
        for (const FaceSample &sample : identity.samples) {
            const float similarity = cosine(embedding, sample.embedding);
            if (first || similarity > scored.maxSampleSimilarity)
                scored.maxSampleSimilarity = similarity;
            first = false;
        }
        scores.append(scored);
    }
    std::stable_sort(scores.begin(), scores.end(), [](const ScoredIdentity &a, const ScoredIdentity &b) {
        return a.centroidSimilarity > b.centroidSimilarity;
    });
    return scores;
}

float FaceRecognitionPipeline::centroidTestFloor(float threshold)
{
    return std::max(threshold - 0.10f, 0.52f);
}

float FaceRecognitionPipeline::blendedTestFloor(float threshold)
{
    return std::max(threshold - 0.05f, 0.58f);
}

bool FaceRecognitionPipeline::isAccepted(float c, float m, float t)
{
    const bool centroidTest = c >= t && m >= centroidTestFloor(t);
    const bool blendedTest = std::max(c, 0.4f * c + 0.6f * m) >= t && m >= blendedTestFloor(t);
    return centroidTest || blendedTest;
}

std::optional<ScoredIdentity> FaceRecognitionPipeline::bestMatch(const QList<ScoredIdentity> &scores,
                                                                 float threshold) const
{
    if (scores.isEmpty())
        return std::nullopt;
    const ScoredIdentity &best = scores.first();
    if (best.identity.modelIdentifier != m_embedder->modelIdentifier())
        return std::nullopt;
    if (!isAccepted(best.centroidSimilarity, best.maxSampleSimilarity, threshold))
        return std::nullopt;
    return best;
}
