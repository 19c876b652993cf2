#include "NotchShape.h"

#include "ContinuousCorner.h"

#include <algorithm>

namespace {

void appendBottom(QPainterPath &path, const QRectF &body, qreal br)
{
    if (const auto corners = ContinuousCorner::bottomCorners(body, br)) {
        path.lineTo(corners->leftStart);
        for (const auto &segment : corners->leftSegments)
            path.cubicTo(segment.control1, segment.control2, segment.to);
        path.lineTo(corners->rightStart);
        for (const auto &segment : corners->rightSegments)
            path.cubicTo(segment.control1, segment.control2, segment.to);
        return;
    }
    const qreal x0 = body.left(), x1 = body.right(), y1 = body.bottom();
    path.lineTo(x0, y1 - br);
    path.quadTo(x0, y1, x0 + br, y1);
    path.lineTo(x1 - br, y1);
    path.quadTo(x1, y1, x1, y1 - br);
}

// Down the left flare, along the bottom and up to the right flare's end; the top edge is left open.
QPainterPath openNotch(const QRectF &rect, qreal topRadius, qreal bottomRadius)
{
    const NotchRadii r = NotchRadii::clampedForNotch(rect, topRadius, bottomRadius);
    const qreal x0 = rect.left(), x1 = rect.right(), y0 = rect.top();
    QPainterPath path;
    path.moveTo(x0, y0);
    path.quadTo(x0 + r.top, y0, x0 + r.top, y0 + r.top);
    appendBottom(path, QRectF(x0 + r.top, y0, rect.width() - 2 * r.top, rect.height()), r.bottom);
    path.lineTo(x1 - r.top, y0 + r.top);
    path.quadTo(x1 - r.top, y0, x1, y0);
    return path;
}

} // namespace

NotchRadii NotchRadii::clampedForNotch(const QRectF &rect, qreal topRadius, qreal bottomRadius)
{
    const qreal w = rect.width(), h = rect.height();
    const qreal top = std::max<qreal>(0, std::min(w / 2, topRadius));
    const qreal bottom = std::max<qreal>(0, std::min({h, w / 2 - top, bottomRadius}));
    return {top, bottom};
}

NotchRadii NotchRadii::clampedForPill(const QRectF &rect, qreal topRadius, qreal bottomRadius)
{
    const qreal m = std::min(rect.width(), rect.height()) / 2;
    return {std::max<qreal>(0, std::min(m, topRadius)), std::max<qreal>(0, std::min(m, bottomRadius))};
}

QPainterPath NotchShape::path(const QRectF &rect) const
{
    if (style == NotchPanelStyle::notch)
        return notchPath(rect);
    const NotchRadii r = NotchRadii::clampedForPill(rect, topRadius, bottomRadius);
    return ContinuousCorner::roundedRectPath(rect, r.top, r.top, r.bottom, r.bottom);
}

QPainterPath NotchShape::notchPath(const QRectF &rect) const
{
    QPainterPath path = openNotch(rect, topRadius, bottomRadius);
    path.closeSubpath();
    return path;
}

QPainterPath NotchOpenRimShape::path(const QRectF &rect) const
{
    return style == NotchPanelStyle::pill ? openPillPath(rect) : openNotchPath(rect);
}

QPainterPath NotchOpenRimShape::openNotchPath(const QRectF &rect) const
{
    return openNotch(rect, topRadius, bottomRadius);
}

QPainterPath NotchOpenRimShape::openPillPath(const QRectF &rect) const
{
    const NotchRadii r = NotchRadii::clampedForPill(rect, topRadius, bottomRadius);
    const qreal x0 = rect.left(), x1 = rect.right(), y0 = rect.top();
    QPainterPath path;
    path.moveTo(x0 + r.top, y0);
    path.quadTo(x0, y0, x0, y0 + r.top);
    appendBottom(path, rect, r.bottom);
    path.lineTo(x1, y0 + r.top);
    path.quadTo(x1, y0, x1 - r.top, y0);
    return path;
}
