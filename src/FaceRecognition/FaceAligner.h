#pragma once

#include "AlignedFace.h"
#include "DetectedFace.h"

#include <QImage>
#include <QList>
#include <QPointF>

#include <optional>

// Maps one detected face onto a 112 x 112 image: a five-point similarity alignment, else a
// two-point (eyes) one, else the face box grown by 20 % per side and stretched.
namespace FaceAligner {

inline constexpr int outputSide = 112;

// None only when even the padded crop cannot be made (the box lies wholly outside the image).
std::optional<AlignedFace> align(const DetectedFace &face, const QImage &image);

// The two eye centres in pixels (pupil, else eye contour), the smaller x first; none when an eye
// is missing.
std::optional<QList<QPointF>> eyePoints(const FaceLandmarks &landmarks, const QSize &imageSize);
// Both eyes, the nose centroid and the outer-lip points with the smallest and the largest x.
std::optional<QList<QPointF>> fivePoints(const FaceLandmarks &landmarks, const QSize &imageSize);

// The canonical positions, pixels of the output, origin top-left: eyes, nose, mouth corners.
QList<QPointF> referencePoints();

} // namespace FaceAligner
