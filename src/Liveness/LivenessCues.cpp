#include "LivenessCues.h"

#include "LivenessScoring.h"

#include <algorithm>

namespace LivenessCues {

namespace {
float clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

CueReading glossGlare(const LivenessFrame *newest)
{
    if (!newest || !newest->glare)
        return {};
    const float f = newest->glare->specularFraction;
    const float k = newest->glare->specularClusterRatio;
    const float w = float(newest->glare->cropPixelWidth);
    const float amount = clamp01((f - 0.01f) / 0.07f);
    const float b = (k - 0.3f) / 0.7f;
    const float clustering = b <= 0 ? 0.3f : 0.3f + 0.7f * std::min(b, 1.0f);
    return {amount * clustering, clamp01((w - 50.0f) / 80.0f)};
}

std::map<LivenessCue, CueReading> readings(const QList<LivenessFrame> &window,
                                           const GeometryLivenessResult &geometry)
{
    const LivenessFrame *newest = window.isEmpty() ? nullptr : &window.last();
    std::map<LivenessCue, CueReading> result;
    result[LivenessCue::glossGlare] = glossGlare(newest);
    CueReading device;
    if (newest && newest->deviceOverlapFraction) {
        const double fraction = *newest->deviceOverlapFraction;
        device = {fraction > 0 ? float(std::min(fraction, 1.0)) : 0.0f, 1.0f};
    }
    result[LivenessCue::deviceDetected] = device;
    result[LivenessCue::flatVs3D] = {geometry.planarResidualScore, geometry.planarConfidence};
    result[LivenessCue::depthPose] = LivenessScoring::poseDepthConsistency(window);
    result[LivenessCue::blink] = LivenessScoring::blinkDynamics(window);
    return result;
}

} // namespace LivenessCues
