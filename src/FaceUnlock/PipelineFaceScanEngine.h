#pragma once

#include "FaceScanEngine.h"

class Clock;
class FaceRecognitionPipeline;

// The unlock scan's recognition over the face pipeline and the shared per-frame measurement.
class PipelineFaceScanEngine final : public FaceScanEngine {
public:
    PipelineFaceScanEngine(FaceRecognitionPipeline &pipeline, Clock &clock);

    QString modelIdentifier() const override;
    std::optional<FaceMeasurement> measureFaceFrame(const CameraFrame &frame,
                                                    const std::optional<QRectF> &preferNear) override;
    std::optional<FaceMatch> bestMatch(const std::vector<float> &embedding, const QList<FaceIdentity> &identities,
                                       float threshold) override;

private:
    FaceRecognitionPipeline &m_pipeline;
    Clock &m_clock;
};
