#include "NotchBodyItem.h"

#include "NotchShape.h"

#include <QLinearGradient>
#include <QPainter>


NotchBodyItem::NotchBodyItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &NotchBodyItem::shapeChanged, this, [this] { update(); });
}

void NotchBodyItem::setTopRadius(qreal radius)
{
    if (qFuzzyCompare(m_topRadius, radius))
        return;
    m_topRadius = radius;
    Q_EMIT shapeChanged();
}

void NotchBodyItem::setBottomRadius(qreal radius)
{
    if (qFuzzyCompare(m_bottomRadius, radius))
        return;
    m_bottomRadius = radius;
    Q_EMIT shapeChanged();
}

void NotchBodyItem::setIsNotch(bool notch)
{
    if (m_isNotch == notch)
        return;
    m_isNotch = notch;
    Q_EMIT shapeChanged();
}

void NotchBodyItem::setHairlineOpacity(qreal opacity)
{
    if (qFuzzyCompare(m_hairlineOpacity, opacity))
        return;
    m_hairlineOpacity = opacity;
    Q_EMIT shapeChanged();
}

QPainterPath NotchBodyItem::outline() const
{
    return NotchShape{m_topRadius, m_bottomRadius, m_isNotch ? NotchPanelStyle::notch : NotchPanelStyle::pill}.path(
        QRectF(0, 0, width(), height()));
}

void NotchBodyItem::paint(QPainter *painter)
{
    const QRectF rect(0, 0, width(), height());
    const QPainterPath path = outline();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, Qt::black);
    if (m_hairlineOpacity <= 0)
        return;
    // White fading from the top edge down: 0.18, 0.08 at a third, 0.03 at the bottom.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.18 * m_hairlineOpacity));
    gradient.setColorAt(0.35, QColor::fromRgbF(1, 1, 1, 0.08 * m_hairlineOpacity));
    gradient.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.03 * m_hairlineOpacity));
    QPen pen(QBrush(gradient), 0.75, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter->strokePath(path, pen);
}
