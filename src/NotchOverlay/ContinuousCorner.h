#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>

// Curvature-continuous ("squircle") corners made of three cubic segments, as the bottom corners of
// the notch and pill outlines use them.
namespace ContinuousCorner {

// How far a continuous corner of radius r reaches along each of its edges, in multiples of r.
constexpr qreal extentFactor = 1.52866483;

struct Segment {
    QPointF control1;
    QPointF control2;
    QPointF to;
    bool operator==(const Segment &) const = default;
};

struct BottomCorners {
    QPointF leftStart;                  // where the bottom-left corner leaves the left edge
    std::array<Segment, 3> leftSegments;   // ending on the bottom edge
    QPointF rightStart;                 // where the bottom-right corner leaves the bottom edge
    std::array<Segment, 3> rightSegments;  // ending on the right edge
};

// A rounded rectangle with a radius per corner in the continuous style, starting on the right edge
// below the top-right corner and running clockwise. A corner whose continuous form does not fit
// its two edges is drawn as a circular arc of a radius clamped to half the shorter side.
QPainterPath roundedRectPath(const QRectF &rect, qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft);

// The bottom corners of a body rectangle, reversed so that they run down the left side, along the
// bottom and up the right side; nothing when the outline does not have the expected elements.
std::optional<BottomCorners> bottomCorners(const QRectF &bodyRect, qreal radius);

} // namespace ContinuousCorner
