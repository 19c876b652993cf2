#include "LandmarkRegion.h"

#include <array>

namespace {
struct RegionName {
    LandmarkRegion region;
    const char *raw;
};

constexpr std::array<RegionName, 10> kRegionNames{{
    {LandmarkRegion::leftEye, "leftEye"},
    {LandmarkRegion::rightEye, "rightEye"},
    {LandmarkRegion::leftEyebrow, "leftEyebrow"},
    {LandmarkRegion::rightEyebrow, "rightEyebrow"},
    {LandmarkRegion::nose, "nose"},
    {LandmarkRegion::noseCrest, "noseCrest"},
    {LandmarkRegion::outerLips, "outerLips"},
    {LandmarkRegion::innerLips, "innerLips"},
    {LandmarkRegion::faceContour, "faceContour"},
    {LandmarkRegion::medianLine, "medianLine"},
}};
} // namespace

namespace LandmarkRegions {

QString valueOf(LandmarkRegion region)
{
    for (const RegionName &name : kRegionNames)
        if (name.region == region)
            return QString::fromLatin1(name.raw);
    return {};
}

std::optional<LandmarkRegion> fromValue(const QString &raw)
{
    for (const RegionName &name : kRegionNames)
        if (raw == QLatin1String(name.raw))
            return name.region;
    return std::nullopt;
}

const QList<LandmarkRegion> &allCases()
{
    static const QList<LandmarkRegion> cases = [] {
        QList<LandmarkRegion> all;
        for (const RegionName &name : kRegionNames)
            all.append(name.region);
        return all;
    }();
    return cases;
}

} // namespace LandmarkRegions
