#pragma once

#include "FaceLandmarks.h"
#include "LandmarkPoint.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QTransform>

#include <array>
#include <optional>

// Landmark measurements and the small fits built on them: pure functions in 64-bit floats.
// Pixels have their origin at the top-left corner; the landmarks' own points are bottom-left.
namespace LandmarkGeometry {

// A 3 x 3 plane-to-plane mapping, rows (h11 h12 h13), (h21 h22 h23), (h31 h32 h33).
struct Homography {
    std::array<std::array<double, 3>, 3> h{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

    // A point whose projective weight is (nearly) 0 is returned unchanged.
    QPointF project(const QPointF &point) const;

    friend bool operator==(const Homography &, const Homography &) = default;
};

QList<QPointF> imagePoints(const FaceLandmarkRegion &region, const QSizeF &imageSize);
// The mean point; none for an empty list.
std::optional<QPointF> centroid(const QList<QPointF> &points);
std::optional<QPointF> centroid(const FaceLandmarkRegion &region, const QSizeF &imageSize);
// Between the pupil centres, each falling back to its eye contour's centroid.
std::optional<double> interocularDistance(const FaceLandmarks &landmarks, const QSizeF &imageSize);
// Height over width of the region's bounding box; needs at least three points.
std::optional<double> boundingBoxAspectRatio(const FaceLandmarkRegion &region, const QSizeF &imageSize);
// Every point of every present region, ordered by region, then by index.
QList<LandmarkPoint> allPoints(const FaceLandmarks &landmarks, const QSizeF &imageSize);

// Least-squares uniform scale, rotation and translation from `from` onto `to` (no reflection).
std::optional<QTransform> solveSimilarityTransform(const QList<QPointF> &from, const QList<QPointF> &to);
// Normalised direct linear transform; pairs with a weight that is not positive are left out.
std::optional<Homography> solveHomography(const QList<QPointF> &from, const QList<QPointF> &to,
                                          const std::optional<QList<double>> &weights = std::nullopt);
// The plain fit refined twice with Tukey biweights on the reprojection residuals.
std::optional<Homography> solveRobustHomography(const QList<QPointF> &from, const QList<QPointF> &to);

double medianValue(QList<double> values);
// Gaussian elimination with partial pivoting; none for a singular or malformed system.
std::optional<QList<double>> solveLinearSystem(QList<QList<double>> matrix, QList<double> rhs);

} // namespace LandmarkGeometry
