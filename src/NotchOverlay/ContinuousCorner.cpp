#include "ContinuousCorner.h"

#include <QList>

#include <algorithm>

namespace ContinuousCorner {
namespace {

// The corner as offsets (along the incoming edge, along the outgoing edge) in multiples of r,
// measured from the corner point: start, then three cubic segments {control1, control2, end}.
constexpr qreal cornerStart[2] = {extentFactor, 0};
constexpr qreal cornerSegments[3][3][2] = {
    {{1.08849323, 0}, {0.86840689, 0}, {0.63149399, 0.07491100}},
    {{0.37282392, 0.16905899}, {0.16905899, 0.37282392}, {0.07491100, 0.63149399}},
    {{0, 0.86840689}, {0, 1.08849323}, {0, extentFactor}},
};
// One cubic that approximates a quarter circle.
constexpr qreal circleKappa = 0.5522847498;

struct Corner {
    QPointF point;     // the rectangle's corner
    QPointF incoming;  // unit vector from the corner along the edge the outline arrives on
    QPointF outgoing;  // unit vector from the corner along the edge it leaves on
    qreal radius;
    bool continuous;

    QPointF at(qreal alongIncoming, qreal alongOutgoing, qreal r) const
    {
        return point + incoming * (alongIncoming * r) + outgoing * (alongOutgoing * r);
    }
    qreal extent() const { return continuous ? extentFactor * radius : radius; }

    void append(QPainterPath &path) const
    {
        if (radius <= 0)
            return;
        if (!continuous) {
            path.cubicTo(at(1 - circleKappa, 0, radius), at(0, 1 - circleKappa, radius), at(0, 1, radius));
            return;
        }
        for (const auto &segment : cornerSegments) {
            path.cubicTo(at(segment[0][0], segment[0][1], radius), at(segment[1][0], segment[1][1], radius),
                         at(segment[2][0], segment[2][1], radius));
        }
    }
    QPointF entry() const { return radius <= 0 ? point : point + incoming * extent(); }
};

enum class Kind { move, line, cubic };
struct Element {
    Kind kind;
    QPointF control1;
    QPointF control2;
    QPointF end;
};

QList<Element> elementsOf(const QPainterPath &path)
{
    QList<Element> elements;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            elements.append({Kind::move, {}, {}, QPointF(e)});
            break;
        case QPainterPath::LineToElement:
            elements.append({Kind::line, {}, {}, QPointF(e)});
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 < path.elementCount()) {
                elements.append({Kind::cubic, QPointF(e), QPointF(path.elementAt(i + 1)), QPointF(path.elementAt(i + 2))});
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return elements;
}

} // namespace

QPainterPath roundedRectPath(const QRectF &rect, qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft)
{
    const qreal x0 = rect.left(), x1 = rect.right(), y0 = rect.top(), y1 = rect.bottom();
    const qreal w = rect.width(), h = rect.height();
    const qreal circleLimit = std::min(w, h) / 2;
    // Clockwise: top-right, bottom-right, bottom-left, top-left, each from its incoming edge.
    Corner corners[4] = {
        {QPointF(x1, y0), QPointF(-1, 0), QPointF(0, 1), std::max<qreal>(0, topRight), true},
        {QPointF(x1, y1), QPointF(0, -1), QPointF(-1, 0), std::max<qreal>(0, bottomRight), true},
        {QPointF(x0, y1), QPointF(1, 0), QPointF(0, -1), std::max<qreal>(0, bottomLeft), true},
        {QPointF(x0, y0), QPointF(0, 1), QPointF(1, 0), std::max<qreal>(0, topLeft), true},
    };
    // A continuous corner fits when, on each of its edges, it and its neighbour together fit.
    const qreal edgeLength[4] = {h, w, h, w};  // right, bottom, left, top: edge after corner i
    for (int i = 0; i < 4; ++i) {
        const Corner &previous = corners[(i + 3) % 4];
        const Corner &next = corners[(i + 1) % 4];
        const qreal e = extentFactor * corners[i].radius;
        const bool fitsIncoming = e + extentFactor * previous.radius <= edgeLength[(i + 3) % 4];
        const bool fitsOutgoing = e + extentFactor * next.radius <= edgeLength[i];
        if (!fitsIncoming || !fitsOutgoing) {
            corners[i].continuous = false;
            corners[i].radius = std::min(corners[i].radius, circleLimit);
        }
    }
    auto exitOf = [](const Corner &c) { return c.radius <= 0 ? c.point : c.point + c.outgoing * c.extent(); };

    QPainterPath path;
    path.moveTo(exitOf(corners[0]));
    for (int i = 1; i <= 4; ++i) {
        const Corner &corner = corners[i % 4];
        path.lineTo(corner.entry());
        corner.append(path);
    }
    path.closeSubpath();
    return path;
}

std::optional<BottomCorners> bottomCorners(const QRectF &bodyRect, qreal radius)
{
    const auto elements = elementsOf(roundedRectPath(bodyRect, 0, 0, radius, radius));
    if (elements.size() < 9)
        return std::nullopt;
    const Kind expected[9] = {Kind::move, Kind::line, Kind::cubic, Kind::cubic, Kind::cubic,
                              Kind::line, Kind::cubic, Kind::cubic, Kind::cubic};
    for (int i = 1; i < 9; ++i) {
        if (elements[i].kind != expected[i])
            return std::nullopt;
    }
    // Reversing a cubic swaps its controls and makes the previous end point its target.
    auto reversed = [&](int k) { return Segment{elements[k].control2, elements[k].control1, elements[k - 1].end}; };
    BottomCorners result;
    result.leftStart = elements[8].end;
    result.leftSegments = {reversed(8), reversed(7), reversed(6)};
    result.rightStart = elements[4].end;
    result.rightSegments = {reversed(4), reversed(3), reversed(2)};
    return result;
}

} // namespace ContinuousCorner
