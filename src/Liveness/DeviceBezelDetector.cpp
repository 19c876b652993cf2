#include "DeviceBezelDetector.h"

#include "RectangleDetector.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace DeviceBezelDetector {

namespace {
constexpr int halfSizeFrom = 240;  // the shorter side of the half-size copy, at least
} // namespace

DeviceBezelObservation detect(const cv::Mat &image, const QRectF &faceBoundingBox)
{
    // Frames of 480 pixels or more are searched at half size: a device held up to the camera is
    // still well over a hundred pixels tall there, and edges and outlines cost a quarter.
    cv::Mat working = image;
    if (!image.empty() && std::min(image.cols, image.rows) >= 2 * halfSizeFrom)
        cv::resize(image, working, cv::Size(image.cols / 2, image.rows / 2), 0, 0, cv::INTER_AREA);
    const auto results = RectangleDetector::detectRectangles(working, RectangleDetectionRequest{});
    if (!results || results->isEmpty())
        return {};
    const double width = image.cols;
    const double height = image.rows;
    std::optional<QRectF> largest;
    for (const RectangleObservation &observation : *results) {
        const QRectF &n = observation.normalizedBoundingBox;
        const QRectF rect(n.x() * width, (1.0 - n.y()) * height - n.height() * height, n.width() * width,
                          n.height() * height);
        if (!largest || rect.width() * rect.height() > largest->width() * largest->height())
            largest = rect;
    }
    DeviceBezelObservation observation;
    observation.deviceRect = largest;
    const double faceArea = faceBoundingBox.width() * faceBoundingBox.height();
    if (faceArea > 0) {
        const QRectF shared = largest->intersected(faceBoundingBox);
        observation.overlapFraction = shared.isEmpty() ? 0.0 : shared.width() * shared.height() / faceArea;
    }
    return observation;
}

} // namespace DeviceBezelDetector
