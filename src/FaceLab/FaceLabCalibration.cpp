#include "FaceLabCalibration.h"

#include <QSet>

#include <algorithm>

namespace FaceLabCalibration {

namespace {

struct Extremes {
    std::optional<float> weakestGenuine;
    std::optional<float> strongestImpostor;
};

Extremes extremes(const QList<CalibrationSample> &samples)
{
    Extremes found;
    for (const CalibrationSample &sample : samples) {
        std::optional<float> &slot = sample.isGenuine ? found.weakestGenuine : found.strongestImpostor;
        if (!slot)
            slot = sample.centroidSimilarity;
        else
            slot = sample.isGenuine ? std::min(*slot, sample.centroidSimilarity)
                                    : std::max(*slot, sample.centroidSimilarity);
    }
    return found;
}

} // namespace

std::optional<float> suggestedThreshold(const QList<CalibrationSample> &samples)
{
    const Extremes found = extremes(samples);
    if (!found.weakestGenuine || !found.strongestImpostor)
        return std::nullopt;
    return (*found.weakestGenuine + *found.strongestImpostor) * 0.5f;
}

bool distributionsOverlap(const QList<CalibrationSample> &samples)
{
    const Extremes found = extremes(samples);
    return found.weakestGenuine && found.strongestImpostor && *found.weakestGenuine <= *found.strongestImpostor;
}

bool isLowQuality(std::optional<float> quality)
{
    return quality && *quality < lowQualityLimit;
}

int lowQualityCount(const FaceIdentity &identity)
{
    return int(std::count_if(identity.samples.cbegin(), identity.samples.cend(),
                             [](const FaceSample &sample) { return isLowQuality(sample.quality); }));
}

int posesCaptured(const FaceIdentity &identity)
{
    QSet<QString> poses;
    for (const FaceSample &sample : identity.samples)
        if (sample.pose)
            poses.insert(*sample.pose);
    return int(poses.size());
}

} // namespace FaceLabCalibration
