#pragma once

#include "EnrollmentFrameAnalyzer.h"

#include <memory>

class FaceRecognitionPipeline;

// The capture's analysis over the face detector and a flow's own recognition pipeline.
class PipelineEnrollmentFrameAnalyzer final : public EnrollmentFrameAnalyzer {
public:
    explicit PipelineEnrollmentFrameAnalyzer(std::unique_ptr<FaceRecognitionPipeline> pipeline);
    ~PipelineEnrollmentFrameAnalyzer() override;

    EnrollFrameOutcome analyze(const QImage &image, float widthFloor) override;
    FaceEmbedderInfo embedderInfo() const override;
    const FaceRecognitionPipeline &pipeline() const { return *m_pipeline; }

private:
    std::unique_ptr<FaceRecognitionPipeline> m_pipeline;
};
