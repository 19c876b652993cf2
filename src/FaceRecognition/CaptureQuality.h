#pragma once

#include <QRectF>

#include <opencv2/core/mat.hpp>

#include <optional>

// The capture quality of one detected face, 0...1, higher is better. It is the product of four
// factors, each in 0...1 and never decreasing as its measurement improves, so the quality is
// monotone in each:
// - sharpness: the variance v of the Laplacian over the face, measured at a fixed face width of
//   96 pixels so that size does not pass for detail; 0 up to 15 (blurred beyond recognition),
//   1 from 300 (a crisp photograph), logarithmic between, as blur divides v by factors;
// - size: the face box width in pixels; 0 at 40 pixels or less, 1 at 160 pixels or more, linear
//   between (a small face has few pixels to recognise);
// - exposure: the mean grey level m (0...255) of the face; 1 from 70 to 190, falling linearly to
//   0 at 10 and at 250;
// - frontality: 1 - (angle / 1.2 rad) squared, where the angle is the hypotenuse of yaw and
//   pitch; an unknown pose counts as frontal. Gentle on purpose: the turned enrolment poses (up to
//   about 0.6 rad) must still count as usable when sharp.
// quality = sharpness x frontality x sqrt(size) x sqrt(exposure): sharpness and frontality weigh
// most; the square roots soften size and exposure.
namespace CaptureQuality {

struct Measurements {
    double sharpness = 0;       // variance of the Laplacian at the normalised face width
    double faceWidth = 0;       // pixels
    double meanGrey = 0;        // 0...255
    std::optional<double> yaw;  // radians
    std::optional<double> pitch;
};

double sharpnessFactor(double sharpness);
double sizeFactor(double faceWidth);
double exposureFactor(double meanGrey);
double frontalityFactor(std::optional<double> yaw, std::optional<double> pitch);

float score(const Measurements &measurements);

// Measures the face inside `box` (pixels of `grey`); none when the box holds no pixels.
std::optional<Measurements> measure(const cv::Mat &grey, const QRectF &box, std::optional<double> yaw,
                                    std::optional<double> pitch);

} // namespace CaptureQuality
