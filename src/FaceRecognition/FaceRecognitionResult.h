#pragma once

#include "AlignmentTier.h"
#include "DetectedFace.h"

#include <QImage>

#include <optional>
#include <vector>

// The outcome of recognising one face in one frame.
struct FaceRecognitionResult {
    std::vector<float> embedding;   // 512 L2-normalised values for ArcFace; the descriptor for the fallback
    QImage alignedImage;            // the image that was embedded
    AlignmentTier alignmentTier = AlignmentTier::paddedCrop;
    std::optional<float> quality;   // copied from the face
    DetectedFace face;
};
