#include "PipelineFaceScanEngine.h"

#include "FaceFrameMeasurement.h"
#include "FaceRecognitionPipeline.h"

PipelineFaceScanEngine::PipelineFaceScanEngine(FaceRecognitionPipeline &pipeline, Clock &clock)
    : m_pipeline(pipeline), m_clock(clock)
{
}

QString PipelineFaceScanEngine::modelIdentifier() const
{
    return m_pipeline.embedder().modelIdentifier();
}

std::optional<FaceMeasurement> PipelineFaceScanEngine::measureFaceFrame(const CameraFrame &frame,
                                                                        const std::optional<QRectF> &preferNear)
{
    std::optional<FaceFrameMeasurement::MeasuredFace> measured =
        FaceFrameMeasurement::measureFaceFrame(frame, m_pipeline, preferNear, m_clock);
    if (!measured)
        return std::nullopt;
    return FaceMeasurement{std::move(measured->result.embedding), measured->result.face.normalizedBoundingBox,
                           std::move(measured->liveness)};
}

std::optional<FaceMatch> PipelineFaceScanEngine::bestMatch(const std::vector<float> &embedding,
                                                           const QList<FaceIdentity> &identities, float threshold)
{
    const std::optional<ScoredIdentity> match = m_pipeline.bestMatch(m_pipeline.score(embedding, identities), threshold);
    if (!match)
        return std::nullopt;
    return FaceMatch{match->identity.id, match->identity.name, match->centroidSimilarity};
}
