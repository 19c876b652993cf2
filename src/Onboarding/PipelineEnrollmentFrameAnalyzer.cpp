#include "PipelineEnrollmentFrameAnalyzer.h"

#include "FaceDetector.h"
#include "FaceRecognitionPipeline.h"

#include <exception>

PipelineEnrollmentFrameAnalyzer::PipelineEnrollmentFrameAnalyzer(std::unique_ptr<FaceRecognitionPipeline> pipeline)
    : m_pipeline(std::move(pipeline))
{
}

PipelineEnrollmentFrameAnalyzer::~PipelineEnrollmentFrameAnalyzer() = default;

EnrollFrameOutcome PipelineEnrollmentFrameAnalyzer::analyze(const QImage &image, float widthFloor)
{
    EnrollFrameOutcome outcome;
    QList<DetectedFace> faces;
    try {
        faces = FaceDetector::detectFaces(image);
    } catch (const std::exception &) {
        return outcome;
    }
    const std::optional<DetectedFace> face = FaceRecognitionPipeline::largestFace(faces);
    if (!face)
        return outcome;
    if (face->normalizedBoundingBox.width() < widthFloor) {
        outcome.kind = EnrollFrameOutcome::Kind::tooFar;
        return outcome;
    }
    try {
        FaceRecognitionResult result = m_pipeline->recognize(*face, image);
        outcome.kind = EnrollFrameOutcome::Kind::ready;
        outcome.embedding = std::move(result.embedding);
        outcome.alignmentTier = result.alignmentTier;
        outcome.quality = result.quality;
        outcome.yaw = face->yaw;
        outcome.pitch = face->pitch;
    } catch (const std::exception &) {
        outcome = EnrollFrameOutcome{};
    }
    return outcome;
}

FaceEmbedderInfo PipelineEnrollmentFrameAnalyzer::embedderInfo() const
{
    return FaceEmbedderInfo::of(m_pipeline->embedder());
}
