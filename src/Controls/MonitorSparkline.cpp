#include "MonitorSparkline.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

MonitorSparkline::MonitorSparkline(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void MonitorSparkline::setValues(const QList<double> &values)
{
    if (m_values == values)
        return;
    m_values = values;
    update();
    Q_EMIT valuesChanged();
}

void MonitorSparkline::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

QList<QPointF> MonitorSparkline::points(const QList<double> &values, QSizeF size)
{
    const qsizetype count = values.size();
    if (count < 2)
        return {};
    QList<QPointF> result;
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const double value = values[i];
        // NaN fails both tests below and lands on the bottom edge with the zeros.
        const double fraction = value > 0 ? 1.0 - std::min(value, 100.0) / 100.0 : 1.0;
        result.append(QPointF(size.width() * double(i) / double(count - 1), size.height() * fraction));
    }
    return result;
}

void MonitorSparkline::paint(QPainter *painter)
{
    const QList<QPointF> corners = points(m_values, size());
    if (corners.isEmpty())
        return;
    QPainterPath path(corners.first());
    for (qsizetype i = 1; i < corners.size(); ++i)
        path.lineTo(corners[i]);
    QPen pen(m_color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->strokePath(path, pen);
}
