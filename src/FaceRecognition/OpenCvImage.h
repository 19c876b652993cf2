#pragma once

#include <QImage>

#include <opencv2/core/mat.hpp>

// Views and copies between QImage and OpenCV matrices for the face pipeline.
namespace OpenCvImage {

// A 4-channel BGRA view of the image's pixels (no copy for the 32-bit formats the camera gives;
// other formats are converted first). `storage` keeps the pixels alive while the view is used.
cv::Mat bgraView(const QImage &image, QImage &storage);

// The image in 8-bit grey, scaled by `scale` (1 keeps the size).
cv::Mat grey(const QImage &image, double scale = 1.0);

// A deep copy of a BGRA matrix as a QImage with premultiplied alpha (opaque input stays opaque).
QImage toImage(const cv::Mat &bgra);

} // namespace OpenCvImage
