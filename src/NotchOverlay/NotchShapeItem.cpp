#include "NotchShapeItem.h"

#include <QPainter>

NotchShapeItem::NotchShapeItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void NotchShapeItem::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = m_shape.path(boundingRect());
    painter->fillPath(path, m_fillColor);
    if (m_strokeWidth > 0 && m_strokeColor.alpha() > 0) {
        QPen pen(m_strokeColor, m_strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter->strokePath(path, pen);
    }
}

void NotchShapeItem::changed()
{
    Q_EMIT shapeChanged();
    update();
}

void NotchShapeItem::setTopRadius(qreal radius)
{
    if (qFuzzyCompare(m_shape.topRadius, radius))
        return;
    m_shape.topRadius = radius;
    changed();
}

void NotchShapeItem::setBottomRadius(qreal radius)
{
    if (qFuzzyCompare(m_shape.bottomRadius, radius))
        return;
    m_shape.bottomRadius = radius;
    changed();
}

void NotchShapeItem::setPanelStyle(const QString &style)
{
    const NotchPanelStyle value = style == QLatin1String("pill") ? NotchPanelStyle::pill : NotchPanelStyle::notch;
    if (m_shape.style == value)
        return;
    m_shape.style = value;
    changed();
}

void NotchShapeItem::setFillColor(const QColor &color)
{
    if (m_fillColor == color)
        return;
    m_fillColor = color;
    changed();
}

void NotchShapeItem::setStrokeColor(const QColor &color)
{
    if (m_strokeColor == color)
        return;
    m_strokeColor = color;
    changed();
}

void NotchShapeItem::setStrokeWidth(qreal width)
{
    if (qFuzzyCompare(m_strokeWidth, width))
        return;
    m_strokeWidth = width;
    changed();
}
