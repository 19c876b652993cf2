#pragma once

#include "EnrollmentPose.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

// The eight directions the guidance sweep runs in, with unit vectors in screen coordinates
// (y growing downwards).
enum class EnrollmentSweepDirection { left, right, up, down, topLeft, topRight, bottomLeft, bottomRight };

namespace EnrollmentSweepDirections {
QPointF vector(EnrollmentSweepDirection direction);
// None for the centre pose.
std::optional<EnrollmentSweepDirection> fromPose(EnrollmentPose pose);
QString valueOf(EnrollmentSweepDirection direction);
std::optional<EnrollmentSweepDirection> fromValue(const QString &raw);
} // namespace EnrollmentSweepDirections

// One streak's fixed parameters.
struct StreakSpec {
    int id = 0;
    qreal thickness = 0;
    qreal lengthFactor = 0;
    qreal blurScale = 0;
    qreal peakOpacity = 0;
    qreal duration = 0;  // seconds
    qreal delay = 0;     // seconds
    qreal lateral = 0;   // -0.86 ... 0.86 across the screen
    qreal bow = 0;
    qreal fadeOutAt = 1;
    bool hasHighlight = false;
    bool isVivid = false;
};

// One streak's curved path over a canvas (origin top left).
struct SweepGeometry {
    QPointF start, end, control;
    QSizeF canvasSize;
    qreal length = 0;
    qreal rotationDrift = 0;  // radians

    SweepGeometry(const StreakSpec &spec, EnrollmentSweepDirection direction, const QSizeF &canvas);

    static qreal opacity(qreal progress, qreal peak, qreal fadeOutAt);
    // The point on the curve and the streak's angle there (radians, drift included).
    QPointF point(qreal progress) const;
    qreal angle(qreal progress) const;
};

// A streak at one moment of its sweep.
struct StreakFrame {
    QPointF centre;
    qreal angle = 0;  // radians
    qreal opacity = 0;
    qreal progress = 0;
};

namespace EnrollmentDirectionSweep {
// The 42 specs, made once.
const std::vector<StreakSpec> &specs();
// The path progress after `elapsed` seconds: the streak's delay, then its duration on the cubic
// curve (0.68, 0) (0.32, 1).
qreal progressAt(const StreakSpec &spec, qreal elapsed);
StreakFrame frameAt(const StreakSpec &spec, EnrollmentSweepDirection direction, const QSizeF &canvas, qreal elapsed);
// When the last streak has faded out, in seconds.
qreal totalDuration();
constexpr qreal groupOpacity = 0.6;
} // namespace EnrollmentDirectionSweep
