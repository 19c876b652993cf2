#include "EnrollmentSweepDirection.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal rootHalf = 0.7071067811865475;

struct DirectionRow {
    EnrollmentSweepDirection direction;
    const char *name;
    qreal dx, dy;
};

constexpr DirectionRow directionRows[] = {
    {EnrollmentSweepDirection::left, "left", -1, 0},
    {EnrollmentSweepDirection::right, "right", 1, 0},
    {EnrollmentSweepDirection::up, "up", 0, -1},
    {EnrollmentSweepDirection::down, "down", 0, 1},
    {EnrollmentSweepDirection::topLeft, "topLeft", -rootHalf, -rootHalf},
    {EnrollmentSweepDirection::topRight, "topRight", rootHalf, -rootHalf},
    {EnrollmentSweepDirection::bottomLeft, "bottomLeft", -rootHalf, rootHalf},
    {EnrollmentSweepDirection::bottomRight, "bottomRight", rootHalf, rootHalf},
};

qreal smoothstep(qreal x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

// The pattern rows the 42 streaks cycle through.
struct PatternRow {
    qreal thickness, lengthFactor, blurBase, opacityBase, duration, delayBase, bow;
};

constexpr PatternRow patternRows[7] = {
    {310, 1.16, 1.35, 0.58, 1.22, 0, 0.18},      {190, 0.94, 1.16, 0.72, 1.08, 0.03, -0.14},
    {105, 0.72, 0.96, 0.80, 0.98, 0.06, 0.10},   {155, 0.86, 1.22, 0.52, 1.16, 0.015, -0.22},
    {72, 0.54, 0.82, 0.66, 0.94, 0.08, 0.26},    {230, 1.04, 1.32, 0.42, 1.28, 0.04, 0.08},
    {88, 0.62, 1.02, 0.48, 1.04, 0.065, -0.12},
};

} // namespace

namespace EnrollmentSweepDirections {

QPointF vector(EnrollmentSweepDirection direction)
{
    for (const auto &row : directionRows)
        if (row.direction == direction)
            return {row.dx, row.dy};
    return {};
}

std::optional<EnrollmentSweepDirection> fromPose(EnrollmentPose pose)
{
    switch (pose) {
    case EnrollmentPose::center: return std::nullopt;
    case EnrollmentPose::left: return EnrollmentSweepDirection::left;
    case EnrollmentPose::topLeft: return EnrollmentSweepDirection::topLeft;
    case EnrollmentPose::top: return EnrollmentSweepDirection::up;
    case EnrollmentPose::topRight: return EnrollmentSweepDirection::topRight;
    case EnrollmentPose::right: return EnrollmentSweepDirection::right;
    case EnrollmentPose::bottomRight: return EnrollmentSweepDirection::bottomRight;
    case EnrollmentPose::bottom: return EnrollmentSweepDirection::down;
    case EnrollmentPose::bottomLeft: return EnrollmentSweepDirection::bottomLeft;
    }
    return std::nullopt;
}

QString valueOf(EnrollmentSweepDirection direction)
{
    for (const auto &row : directionRows)
        if (row.direction == direction)
            return QString::fromLatin1(row.name);
    return {};
}

std::optional<EnrollmentSweepDirection> fromValue(const QString &raw)
{
    for (const auto &row : directionRows)
        if (raw == QLatin1String(row.name))
            return row.direction;
    return std::nullopt;
}

} // namespace EnrollmentSweepDirections

SweepGeometry::SweepGeometry(const StreakSpec &spec, EnrollmentSweepDirection direction, const QSizeF &canvas)
    : canvasSize(canvas)
{
    const QPointF v = EnrollmentSweepDirections::vector(direction);
    const qreal dx = v.x(), dy = v.y();
    const qreal w = canvas.width(), h = canvas.height();
    const qreal diagonal = std::hypot(w, h);
    const qreal shorter = std::min(w, h);
    const qreal back = 0.58 * diagonal;
    const qreal ahead = 0.5 * diagonal;
    const qreal shift = spec.lateral * (h * std::abs(dx) + w * std::abs(dy)) * 0.46;
    start = QPointF(w / 2 - dx * back - dy * shift, h / 2 - dy * back + dx * shift);
    end = QPointF(w / 2 + dx * ahead - dy * shift, h / 2 + dy * ahead + dx * shift);
    const QPointF mid = (start + end) / 2;
    const qreal u = shorter * spec.bow * 0.2;
    control = QPointF(mid.x() - dy * u, mid.y() + dx * u);
    length = std::max(180.0, shorter * spec.lengthFactor * 0.55);
    rotationDrift = spec.bow < 0 ? -0.05 : 0.05;
}

qreal SweepGeometry::opacity(qreal t, qreal peak, qreal fadeOutAt)
{
    if (t <= 0 || t >= fadeOutAt)
        return 0;
    if (t < 0.07)
        return peak * smoothstep(t / 0.07);
    if (t <= 0.7)
        return peak;
    return peak * (1 - smoothstep((t - 0.7) / std::max(fadeOutAt - 0.7, 0.001)));
}

QPointF SweepGeometry::point(qreal progress) const
{
    const qreal t = std::clamp(progress, 0.0, 1.0);
    return (1 - t) * (1 - t) * start + 2 * t * (1 - t) * control + t * t * end;
}

qreal SweepGeometry::angle(qreal progress) const
{
    const qreal t = std::clamp(progress, 0.0, 1.0);
    const QPointF tangent = 2 * (1 - t) * (control - start) + 2 * t * (end - control);
    return std::atan2(tangent.y(), tangent.x()) + t * rotationDrift;
}

namespace EnrollmentDirectionSweep {

const std::vector<StreakSpec> &specs()
{
    static const std::vector<StreakSpec> all = [] {
        std::vector<StreakSpec> made;
        for (int k = 0; k < 42; ++k) {
            const PatternRow &row = patternRows[k % 7];
            StreakSpec spec;
            spec.id = k;
            spec.thickness = row.thickness;
            spec.lengthFactor = row.lengthFactor;
            spec.duration = row.duration;
            spec.bow = row.bow;
            spec.lateral = qreal(k) / 41 * 1.72 - 0.86;
            spec.isVivid = k % 6 == 1 || k % 6 == 4;
            spec.hasHighlight = spec.isVivid || k % 7 == 2 || k % 7 == 4;
            spec.blurScale = row.blurBase * (k % 4 == 0 ? 1.1 : 2.6);
            spec.peakOpacity = row.opacityBase * (1 - 0.22 * std::abs(spec.lateral)) * (spec.isVivid ? 1.4 : 1.0);
            spec.delay = row.delayBase + (k % 4) * 0.008;
            spec.fadeOutAt = 1;
            made.push_back(spec);
        }
        return made;
    }();
    return all;
}

qreal progressAt(const StreakSpec &spec, qreal elapsed)
{
    if (elapsed <= spec.delay)
        return 0;
    if (spec.duration <= 0 || elapsed >= spec.delay + spec.duration)
        return 1;
    static const QEasingCurve curve = [] {
        QEasingCurve made(QEasingCurve::BezierSpline);
        made.addCubicBezierSegment(QPointF(0.68, 0), QPointF(0.32, 1), QPointF(1, 1));
        return made;
    }();
    return curve.valueForProgress((elapsed - spec.delay) / spec.duration);
}

StreakFrame frameAt(const StreakSpec &spec, EnrollmentSweepDirection direction, const QSizeF &canvas, qreal elapsed)
{
    const SweepGeometry geometry(spec, direction, canvas);
    StreakFrame frame;
    frame.progress = progressAt(spec, elapsed);
    frame.centre = geometry.point(frame.progress);
    frame.angle = geometry.angle(frame.progress);
    frame.opacity = SweepGeometry::opacity(frame.progress, spec.peakOpacity, spec.fadeOutAt);
    return frame;
}

qreal totalDuration()
{
    qreal last = 0;
    for (const StreakSpec &spec : specs())
        last = std::max(last, spec.delay + spec.duration);
    return last;
}

} // namespace EnrollmentDirectionSweep
