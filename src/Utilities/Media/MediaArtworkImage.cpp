#include "MediaArtworkImage.h"

#include <QPainter>

MediaArtworkImage::MediaArtworkImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void MediaArtworkImage::setImage(const QImage &image)
{
    if (m_image.cacheKey() == image.cacheKey())
        return;
    m_image = image;
    update();
    Q_EMIT imageChanged();
}

void MediaArtworkImage::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSizeF target(width(), height());
    QSizeF source = m_image.size();
    source.scale(target, Qt::KeepAspectRatioByExpanding);
    const double factor = source.width() / m_image.width();
    const QSizeF crop(target.width() / factor, target.height() / factor);
    const QRectF from((m_image.width() - crop.width()) / 2, (m_image.height() - crop.height()) / 2, crop.width(), crop.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(QPointF(0, 0), target), m_image, from);
}
