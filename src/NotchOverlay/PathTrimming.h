#pragma once

#include <QPainterPath>

// Measures and cuts an open outline (one subpath of lines and cubics) by arc length.
namespace PathTrimming {

qreal length(const QPainterPath &path);
// The point at a fraction of the length, 0 at the start and 1 at the end.
QPointF pointAtFraction(const QPainterPath &path, qreal fraction);
// The piece between two fractions of the length (clamped to 0...1); empty when from >= to.
QPainterPath trimmed(const QPainterPath &path, qreal from, qreal to);

} // namespace PathTrimming
