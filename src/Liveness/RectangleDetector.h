#pragma once

#include <QList>
#include <QRectF>

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <array>
#include <optional>

// The limits a found quadrilateral must meet. The defaults describe the outline of a phone or
// tablet held up to the camera.
struct RectangleDetectionRequest {
    float minimumConfidence = 0.6f;     // share of the outline lying on image edges
    double minimumSize = 0.15;          // shorter side / the image's shorter side
    int maximumObservations = 3;
    double minimumAspectRatio = 0.35;   // shorter side / longer side
    double maximumAspectRatio = 1.0;
    double quadratureTolerance = 30;    // degrees every corner may differ from a right angle
};

struct RectangleObservation {
    QRectF normalizedBoundingBox;  // fractions of the image, origin bottom-left
    float confidence = 0;
};

// Rectangle detection on image contours: edges, contours simplified to quadrilaterals, then the
// request's limits. Results are ordered by confidence, highest first.
namespace RectangleDetector {

// Whether every corner of the quadrilateral (corners in order around it) is a right angle within
// the tolerance; false when an angle cannot be measured (coincident or non-finite corners).
bool cornersAreSquare(const std::array<cv::Point2d, 4> &corners, double toleranceDegrees);

// None when the image cannot be analysed (empty, or not 8-bit grey, BGR or BGRA).
std::optional<QList<RectangleObservation>> detectRectangles(const cv::Mat &image,
                                                            const RectangleDetectionRequest &request);

} // namespace RectangleDetector
