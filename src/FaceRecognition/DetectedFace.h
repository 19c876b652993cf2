#pragma once

#include "FaceLandmarks.h"

#include <QRectF>
#include <QSize>

#include <optional>

// One face found in one analysed image.
struct DetectedFace {
    QRectF boundingBox;            // pixels of the analysed image, origin top-left, y down
    QRectF normalizedBoundingBox;  // fractions of the image, origin bottom-left, y up
    std::optional<float> quality;  // capture quality 0...1, higher is better
    // Head pose in radians. yaw > 0: the nose points towards the image's right (the person turns
    // to their own left in an unmirrored frame); pitch < 0: the head is raised; roll > 0: the face
    // is turned clockwise as the image shows it.
    std::optional<float> yaw;
    std::optional<float> roll;
    std::optional<float> pitch;
    std::optional<FaceLandmarks> landmarks;
    QSize imageSize;               // pixels of the analysed image

    // The pixel box of a normalised one: x = xn W, y = (1 - yn) H - hn H, w = wn W, h = hn H.
    static QRectF pixelBox(const QRectF &normalized, const QSize &imageSize)
    {
        const double w = imageSize.width();
        const double h = imageSize.height();
        return {normalized.x() * w, (1.0 - normalized.y()) * h - normalized.height() * h,
                normalized.width() * w, normalized.height() * h};
    }
    static QRectF normalizedBox(const QRectF &pixels, const QSize &imageSize)
    {
        const double w = imageSize.width();
        const double h = imageSize.height();
        return {pixels.x() / w, 1.0 - (pixels.y() + pixels.height()) / h, pixels.width() / w,
                pixels.height() / h};
    }
};
