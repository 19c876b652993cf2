#include "FaceLabImage.h"

#include <QPainter>

FaceLabImage::FaceLabImage(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void FaceLabImage::setImage(const QImage &image)
{
    // Every frame brings a new image; comparing pixels would cost more than drawing.
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void FaceLabImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_image);
}
