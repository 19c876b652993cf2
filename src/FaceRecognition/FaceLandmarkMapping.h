#pragma once

#include "FaceLandmarks.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <optional>

// Turns the detector's 68 points (pixels, origin top-left) into the landmark regions the
// recognition and liveness code reads: each region's points normalised to the face's normalised
// box with the origin at the bottom-left, so LandmarkGeometry::imagePoints gives the pixels back.
// "Left" regions are those on the image's left. Pupils are one point each: the centre of their
// eye's six points.
namespace FaceLandmarkMapping {

// None unless there are exactly 68 points and the box has an area.
std::optional<FaceLandmarks> landmarks(const QList<QPointF> &points68, const QRectF &normalizedFaceBox,
                                       const QSize &imageSize);

} // namespace FaceLandmarkMapping
