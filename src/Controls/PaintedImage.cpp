#include "PaintedImage.h"

#include <QPainter>

PaintedImage::PaintedImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PaintedImage::setImage(const QImage &image)
{
    // The cache key tells a new image from the one shown without comparing pixels.
    if (m_image.cacheKey() == image.cacheKey())
        return;
    m_image = image;
    update();
    Q_EMIT imageChanged();
}

void PaintedImage::setFillMode(FillMode mode)
{
    if (m_fillMode == mode)
        return;
    m_fillMode = mode;
    update();
    Q_EMIT fillModeChanged();
}

QRectF PaintedImage::targetRect(QSizeF image, QSizeF item, FillMode mode)
{
    if (image.isEmpty() || item.isEmpty())
        return {};
    if (mode == Crop)
        return QRectF(QPointF(0, 0), item);
    const QSizeF fitted = image.scaled(item, Qt::KeepAspectRatio);
    return QRectF((item.width() - fitted.width()) / 2, (item.height() - fitted.height()) / 2, fitted.width(),
                  fitted.height());
}

QRectF PaintedImage::sourceRect(QSizeF image, QSizeF item, FillMode mode)
{
    if (image.isEmpty() || item.isEmpty())
        return {};
    if (mode == Fit)
        return QRectF(QPointF(0, 0), image);
    const double factor = image.scaled(item, Qt::KeepAspectRatioByExpanding).width() / image.width();
    const QSizeF crop(item.width() / factor, item.height() / factor);
    return QRectF((image.width() - crop.width()) / 2, (image.height() - crop.height()) / 2, crop.width(),
                  crop.height());
}

void PaintedImage::paint(QPainter *painter)
{
    const QSizeF item(width(), height());
    const QRectF target = targetRect(m_image.size(), item, m_fillMode);
    if (target.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image, sourceRect(m_image.size(), item, m_fillMode));
}
