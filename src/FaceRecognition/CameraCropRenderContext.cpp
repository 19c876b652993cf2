#include "CameraCropRenderContext.h"

#include "CameraFrame.h"
#include "CapturedFrame.h"

QImage CameraCropRenderContext::render(const QImage &source, const QRectF &region, int maxLongEdge) const
{
    const QRect pixels = region.intersected(QRectF(source.rect())).toAlignedRect() & source.rect();
    if (source.isNull() || pixels.isEmpty())
        return {};
    const QImage crop = source.copy(pixels);
    return maxLongEdge > 0 ? CapturedFrame::scaledToLongEdge(crop, maxLongEdge) : crop;
}

QRectF CameraCropRenderContext::sourceRect(const CameraFrame &frame, const QRectF &imageRect)
{
    if (frame.image.width() < 1 || frame.image.height() < 1)
        return {};
    const qreal sx = qreal(frame.sourceSize.width()) / frame.image.width();
    const qreal sy = qreal(frame.sourceSize.height()) / frame.image.height();
    return QRectF(imageRect.x() * sx, imageRect.y() * sy, imageRect.width() * sx, imageRect.height() * sy);
}
