#pragma once

#include "AlignmentTier.h"
#include "FaceEmbedderInfo.h"

#include <QImage>

#include <optional>
#include <vector>

// What one camera frame gave the capture.
struct EnrollFrameOutcome {
    enum class Kind { ready, noFace, tooFar };
    Kind kind = Kind::noFace;
    // For ready only: the recognised face.
    std::vector<float> embedding;
    AlignmentTier alignmentTier = AlignmentTier::paddedCrop;
    std::optional<float> quality;
    std::optional<float> yaw;
    std::optional<float> pitch;
};

// Turns one analysis image (long side at most 640 pixels) into an outcome: the largest face, too
// far when its normalised width is below the floor, else recognised. Runs off the main thread, one
// frame at a time; failures count as no face.
class EnrollmentFrameAnalyzer {
public:
    virtual ~EnrollmentFrameAnalyzer() = default;
    virtual EnrollFrameOutcome analyze(const QImage &image, float widthFloor) = 0;
    // The embedding space of the samples it produces.
    virtual FaceEmbedderInfo embedderInfo() const = 0;
};
