#include "NotificationRunningLight.h"

#include <algorithm>
#include <cmath>

namespace NotificationRunningLight {

Frame frame(qreal secondsSinceStart, bool continuous)
{
    const qreal t = std::max<qreal>(0, secondsSinceStart);
    const qreal fade = continuous ? 1 : std::clamp((5 - t) / 0.45, qreal(0), qreal(1));
    return {std::min<qreal>(t / 0.35, 1) * fade, 0.88 + 0.12 * std::sin(3.2 * t), 0.46 * t};
}

bool hasEnded(qreal secondsSinceStart, bool continuous)
{
    return !continuous && secondsSinceStart >= 5;
}

QList<QPair<qreal, qreal>> beamIntervals(qreal progress, qreal length)
{
    const qreal head = progress - std::floor(progress);
    const qreal len = std::clamp(length, qreal(0.01), qreal(0.999));
    const qreal start = head - len;
    if (start >= 0)
        return {{start, head}};
    return {{0, head}, {std::max<qreal>(start + 1, 0), 1}};
}

} // namespace NotificationRunningLight
