#pragma once

#include "CueReading.h"
#include "LivenessFrame.h"

#include <QList>

#include <optional>

// The two confirming cues read from the window's per-frame measurements.
namespace LivenessScoring {

// The nose offset follows the tangent of the yaw on a head with depth; a turned photo keeps it.
CueReading poseDepthConsistency(const QList<LivenessFrame> &frames);
// The averaged eye aspect ratio dips below 65 % of its top and recovers on both sides.
CueReading blinkDynamics(const QList<LivenessFrame> &frames);

std::optional<double> pearsonCorrelation(const QList<double> &x, const QList<double> &y);

} // namespace LivenessScoring
