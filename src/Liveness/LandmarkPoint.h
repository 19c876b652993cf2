#pragma once

#include "LandmarkRegion.h"

#include <QPointF>

// One landmark of one frame in image pixels (top-left origin). The same region and index name
// the same anatomical point in every frame, which is how two frames' landmarks are paired.
struct LandmarkPoint {
    QPointF point;
    LandmarkRegion region = LandmarkRegion::leftEye;
    int indexInRegion = 0;

    friend bool operator==(const LandmarkPoint &, const LandmarkPoint &) = default;
};
