#pragma once

#include "DetectedFace.h"
#include "FaceEmbedder.h"
#include "FaceIdentity.h"
#include "FaceRecognitionResult.h"
#include "ScoredIdentity.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class BrimletSettings;

// Turns a detected face into an embedding and decides whether it belongs to an enrolled identity.
// Not shared: the unlock coordinator, each onboarding flow and the face lab own one. Created and
// read on the main thread; selectDominantFace, largestFace, recognize and score may run on any.
class FaceRecognitionPipeline : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the unlock coordinator, onboarding and the face lab")
    Q_PROPERTY(bool usingFallbackEmbedder READ usingFallbackEmbedder NOTIFY usingFallbackEmbedderChanged)
    Q_PROPERTY(QString fallbackReason READ fallbackReason NOTIFY fallbackReasonChanged)
    Q_PROPERTY(QString embedderName READ embedderName CONSTANT)

public:
    using EmbedderFactory = std::function<std::unique_ptr<FaceEmbedder>()>;

    // Uses the ArcFace model from the application's resources, else the feature-print fallback.
    explicit FaceRecognitionPipeline(QObject *parent = nullptr);
    // `makeMainEmbedder` stands for creating the ArcFace embedder: when it throws a
    // FaceRecognitionError the fallback is used and its description kept. Never throws.
    explicit FaceRecognitionPipeline(const EmbedderFactory &makeMainEmbedder, QObject *parent = nullptr);

    const FaceEmbedder &embedder() const { return *m_embedder; }
    QString embedderName() const { return m_embedder->name(); }
    bool usingFallbackEmbedder() const { return m_usingFallbackEmbedder; }
    // Null when ArcFace is in use.
    QString fallbackReason() const { return m_fallbackReason; }

    // The smallest face width, as a fraction of the frame width, that selectDominantFace accepts:
    // one value for the whole process, 0.18 until the settings model hands over its own.
    static float minimumProminentFaceWidth();
    static void setMinimumProminentFaceWidth(float width);
    // Hands the settings' minimum face width over now and after every assignment.
    static void followMinimumFaceWidth(BrimletSettings &settings);

    // Among faces at least minimumProminentFaceWidth wide: the one nearest the preferred box
    // (normalised coordinates) when its centre is closer than 0.3, else the largest.
    static std::optional<DetectedFace> selectDominantFace(const QList<DetectedFace> &faces,
                                                          const std::optional<QRectF> &preferNear = std::nullopt);
    // The largest face whatever its width; the earlier one on equal areas.
    static std::optional<DetectedFace> largestFace(const QList<DetectedFace> &faces);

    // Aligns (or crops, for an embedder that needs no alignment) and embeds the face. Throws
    // FaceRecognitionPipelineError::alignmentFailed or the embedder's error unchanged.
    FaceRecognitionResult recognize(const DetectedFace &face, const QImage &image) const;
    // One entry per identity with a template and samples, highest centroid similarity first
    // (a stable order on ties).
    QList<ScoredIdentity> score(const std::vector<float> &embedding, const QList<FaceIdentity> &identities) const;
    // The acceptance rule on the best-scored identity only.
    std::optional<ScoredIdentity> bestMatch(const QList<ScoredIdentity> &scores, float threshold) const;

    // Accepted when c >= t with m >= max(t - 0.10, 0.52), or when max(c, 0.4 c + 0.6 m) >= t with
    // m >= max(t - 0.05, 0.58); c the centroid and m the best-sample similarity.
    static bool isAccepted(float centroidSimilarity, float maxSampleSimilarity, float threshold);
    static float centroidTestFloor(float threshold);
    static float blendedTestFloor(float threshold);

    // 0 for lists of different or zero length or a zero vector; sums in 32-bit floats.
    static float cosine(const std::vector<float> &a, const std::vector<float> &b);

Q_SIGNALS:
    void usingFallbackEmbedderChanged();
    void fallbackReasonChanged();

private:
    std::shared_ptr<const FaceEmbedder> m_embedder;
    bool m_usingFallbackEmbedder = false;
    QString m_fallbackReason;
};
