#pragma once

#include <QList>
#include <QPair>

// The numbers of the light that runs along the notch rim while a notification glows; every frame
// is a function of the time since the glow started.
namespace NotificationRunningLight {

struct Frame {
    qreal intensity = 0;  // fades in over 0.35 s, out over the last 0.45 s of a 5 s glow
    qreal breathing = 0;  // 0.88 ... 1.0
    qreal head = 0;       // position of the leading beams, in laps of the rim
};

// A start in the future counts as 0 s; a continuous glow never fades.
Frame frame(qreal secondsSinceStart, bool continuous);

// Whether every later frame is dark (a glow that is not continuous has faded out after 5 s).
bool hasEnded(qreal secondsSinceStart, bool continuous);

// The rim fractions one beam covers: its head's fractional lap back by its length (0.01 ... 0.999).
// A beam across the rim's start is two pieces, one at the end and one at the start.
QList<QPair<qreal, qreal>> beamIntervals(qreal progress, qreal length);

} // namespace NotificationRunningLight
