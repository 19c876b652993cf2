#pragma once

#include "Clock.h"
#include "GlareSample.h"
#include "LandmarkPoint.h"

#include <QList>

#include <optional>

// The liveness measurements of one analysed camera frame. A frame without landmarks has no
// points, no distances or ratios and unreliable landmarks; yaw, device overlap and glare may
// still be present.
struct LivenessFrame {
    Instant timestamp{};
    QList<LandmarkPoint> landmarks;          // image pixels, top-left origin
    std::optional<double> interocularDistance;  // pixels
    std::optional<float> yaw;                // radians
    std::optional<double> leftEyeAspectRatio;
    std::optional<double> rightEyeAspectRatio;
    // (nose centroid x - eye midpoint x) / interocular distance.
    std::optional<double> noseOffsetRatio;
    // Landmarks present and the face aligned on all five points.
    bool hasReliableLandmarks = false;
    std::optional<double> deviceOverlapFraction;
    std::optional<GlareSample> glare;

    friend bool operator==(const LivenessFrame &, const LivenessFrame &) = default;
};
