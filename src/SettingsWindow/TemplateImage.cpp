#include "TemplateImage.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

TemplateImage::TemplateImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void TemplateImage::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    update();
    Q_EMIT sourceChanged();
}

void TemplateImage::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void TemplateImage::paint(QPainter *painter)
{
    if (m_source.isEmpty())
        return;
    const QString path = m_source.scheme() == u"qrc" ? QLatin1Char(':') + m_source.path() : m_source.toLocalFile();
    QSvgRenderer renderer(path);
    if (!renderer.isValid() || width() <= 0 || height() <= 0)
        return;
    QSizeF size = renderer.defaultSize();
    size.scale(width(), height(), Qt::KeepAspectRatio);
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter imagePainter(&image);
        renderer.render(&imagePainter, QRectF(QPointF(0, 0), size));
        imagePainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        imagePainter.fillRect(QRectF(QPointF(0, 0), size), m_color);
    }
    painter->drawImage(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), image);
}
