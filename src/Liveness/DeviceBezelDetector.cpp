#include "DeviceBezelDetector.h"

#include "RectangleDetector.h"

namespace DeviceBezelDetector {

DeviceBezelObservation detect(const cv::Mat &image, const QRectF &faceBoundingBox)
{
    const auto results = RectangleDetector::detectRectangles(image, RectangleDetectionRequest{});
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
