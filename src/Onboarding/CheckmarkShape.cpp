#include "CheckmarkShape.h"

#include <QLineF>
#include <QQmlEngine>
#include <QVariant>

#include <algorithm>

CheckmarkShape *CheckmarkShape::create(QQmlEngine *engine, QJSEngine *)
{
    return new CheckmarkShape(engine);
}

QList<QPointF> CheckmarkShape::corners(const QSizeF &size)
{
    const qreal w = size.width(), h = size.height();
    return {QPointF(0.16 * w, 0.52 * h), QPointF(0.40 * w, 0.78 * h), QPointF(0.86 * w, 0.22 * h)};
}

QList<QPointF> CheckmarkShape::trimmed(const QSizeF &size, qreal progress)
{
    const QList<QPointF> all = corners(size);
    const qreal t = std::clamp(progress, 0.0, 1.0);
    if (t <= 0)
        return {};
    const QLineF first(all[0], all[1]);
    const QLineF second(all[1], all[2]);
    qreal remaining = t * (first.length() + second.length());
    QList<QPointF> points{all[0]};
    if (remaining <= first.length()) {
        points.append(first.pointAt(first.length() > 0 ? remaining / first.length() : 1));
        return points;
    }
    remaining -= first.length();
    points.append(all[1]);
    points.append(second.pointAt(second.length() > 0 ? std::min(1.0, remaining / second.length()) : 1));
    return points;
}

QVariantList CheckmarkShape::points(qreal width, qreal height, qreal progress) const
{
    QVariantList list;
    for (const QPointF &point : trimmed(QSizeF(width, height), progress))
        list.append(point);
    return list;
}
