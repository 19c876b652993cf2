#include "FaceSample.h"

float FaceSample::templateWeight() const
{
    const float poseWeight = (!pose || *pose == QLatin1String("center")) ? 3.5f : 1.0f;
    // Written as "not at least 0.5" so that NaN counts as low quality.
    const bool lowQuality = quality && !(*quality >= 0.5f);
    return poseWeight * (lowQuality ? 1.0f : 1.25f);
}
