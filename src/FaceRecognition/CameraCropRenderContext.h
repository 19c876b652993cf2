#pragma once

#include <QImage>
#include <QRectF>

struct CameraFrame;

// Cuts regions out of a frame's full-resolution source. Holds no state, so the one process-wide
// instance (CameraManager::cropRenderContext()) is safe to use from background analysis tasks.
class CameraCropRenderContext {
public:
    // region is in source pixels (origin top-left). It is intersected with the source; an empty
    // intersection gives a null image. With maxLongEdge > 0 a crop whose longer side exceeds it is
    // scaled uniformly to that side.
    QImage render(const QImage &source, const QRectF &region, int maxLongEdge = 0) const;
    // A rectangle in `image` pixels in `source` pixels (scaled by sourceSize / image size).
    static QRectF sourceRect(const CameraFrame &frame, const QRectF &imageRect);
};
