#pragma once

#include <QList>
#include <QString>

#include <optional>

// The ten landmark regions of a face, in the order in which every loop visits them.
enum class LandmarkRegion {
    leftEye,
    rightEye,
    leftEyebrow,
    rightEyebrow,
    nose,
    noseCrest,
    outerLips,
    innerLips,
    faceContour,
    medianLine,
};

namespace LandmarkRegions {
QString valueOf(LandmarkRegion region);
std::optional<LandmarkRegion> fromValue(const QString &raw);
const QList<LandmarkRegion> &allCases();
} // namespace LandmarkRegions
