#include "CameraPreviewGeometry.h"

#include <algorithm>

namespace CameraPreviewGeometry {

QRectF imageRect(const QSizeF &frameSize, const QSizeF &viewSize)
{
    if (frameSize.isEmpty() || viewSize.isEmpty())
        return {};
    const qreal scale = std::max(viewSize.width() / frameSize.width(), viewSize.height() / frameSize.height());
    const QSizeF shown = frameSize * scale;
    return QRectF(QPointF((viewSize.width() - shown.width()) / 2, (viewSize.height() - shown.height()) / 2), shown);
}

QRectF faceBox(const QRectF &normalizedBoundingBox, const QSizeF &frameSize, const QSizeF &viewSize)
{
    const QRectF picture = imageRect(frameSize, viewSize);
    if (picture.isEmpty())
        return {};
    const QRectF &box = normalizedBoundingBox;
    const qreal top = 1.0 - box.y() - box.height();
    const qreal x = picture.x() + box.x() * picture.width();
    const qreal width = box.width() * picture.width();
    // The preview is a looking glass: mirror about the view's vertical centre line.
    return QRectF(viewSize.width() - x - width, picture.y() + top * picture.height(), width,
                  box.height() * picture.height());
}

} // namespace CameraPreviewGeometry
