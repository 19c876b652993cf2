#pragma once

#include <QRectF>
#include <QSizeF>

// Where the mirrored, aspect-filled camera preview puts the picture and the face boxes.
namespace CameraPreviewGeometry {
// The picture scaled to cover the view, centred (it may overhang; the view clips).
QRectF imageRect(const QSizeF &frameSize, const QSizeF &viewSize);
// A face box normalised to the picture with its origin at the bottom left, as the detector reports
// it, in view coordinates (origin top-left) of the mirrored preview.
QRectF faceBox(const QRectF &normalizedBoundingBox, const QSizeF &frameSize, const QSizeF &viewSize);
} // namespace CameraPreviewGeometry
