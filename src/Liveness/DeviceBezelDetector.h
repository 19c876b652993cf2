#pragma once

#include "DeviceBezelObservation.h"

#include <QRectF>

#include <opencv2/core/mat.hpp>

// Looks for a phone- or tablet-shaped rectangle in the analysed frame and measures how much of
// the face box it encloses: a face shown on a device lies inside one.
namespace DeviceBezelDetector {

// The face box is in the frame's pixels, top-left origin.
DeviceBezelObservation detect(const cv::Mat &image, const QRectF &faceBoundingBox);

} // namespace DeviceBezelDetector
