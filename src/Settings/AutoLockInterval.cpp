#include "AutoLockInterval.h"

#include <cmath>

namespace AutoLockIntervals {

int valueOf(AutoLockInterval interval)
{
    return int(interval);
}

std::optional<AutoLockInterval> fromValue(qint64 days)
{
    for (AutoLockInterval interval : allCases())
        if (valueOf(interval) == days)
            return interval;
    return std::nullopt;
}

const QList<AutoLockInterval> &allCases()
{
    static const QList<AutoLockInterval> cases{AutoLockInterval::sevenDays, AutoLockInterval::fourteenDays,
                                               AutoLockInterval::thirtyDays, AutoLockInterval::never};
    return cases;
}

double sliderIndex(AutoLockInterval interval)
{
    return double(allCases().indexOf(interval));
}

AutoLockInterval fromSliderIndex(double sliderIndex)
{
    if (!std::isfinite(sliderIndex))
        return AutoLockInterval::thirtyDays;
    // std::round takes halves away from zero.
    const double position = std::round(sliderIndex);
    if (position < 0 || position >= double(allCases().size()))
        return AutoLockInterval::thirtyDays;
    return allCases().at(qsizetype(position));
}

std::optional<qint64> seconds(AutoLockInterval interval)
{
    if (interval == AutoLockInterval::never)
        return std::nullopt;
    return qint64(valueOf(interval)) * 86400;
}

} // namespace AutoLockIntervals
