#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The 2-D face landmarks of one detected face, in the form the recognition and liveness code was
// designed around: each region's points are normalised to the face's bounding box (0...1, origin
// bottom-left), and the face box itself is normalised to the image (origin bottom-left).
struct FaceLandmarkRegion {
    QList<QPointF> normalizedPoints;
    QRectF faceBoundingBox;  // normalised to the image, origin bottom-left

    // The points in image pixels with the origin still at the bottom-left corner.
    QList<QPointF> pointsInImage(const QSizeF &imageSize) const
    {
        QList<QPointF> points;
        points.reserve(normalizedPoints.size());
        for (const QPointF &p : normalizedPoints)
            points.append({(faceBoundingBox.x() + p.x() * faceBoundingBox.width()) * imageSize.width(),
                           (faceBoundingBox.y() + p.y() * faceBoundingBox.height()) * imageSize.height()});
        return points;
    }
    qsizetype pointCount() const { return normalizedPoints.size(); }
};

struct FaceLandmarks {
    std::optional<FaceLandmarkRegion> leftEye;
    std::optional<FaceLandmarkRegion> rightEye;
    std::optional<FaceLandmarkRegion> leftEyebrow;
    std::optional<FaceLandmarkRegion> rightEyebrow;
    std::optional<FaceLandmarkRegion> nose;
    std::optional<FaceLandmarkRegion> noseCrest;
    std::optional<FaceLandmarkRegion> outerLips;
    std::optional<FaceLandmarkRegion> innerLips;
    std::optional<FaceLandmarkRegion> faceContour;
    std::optional<FaceLandmarkRegion> medianLine;
    std::optional<FaceLandmarkRegion> leftPupil;
    std::optional<FaceLandmarkRegion> rightPupil;
};
