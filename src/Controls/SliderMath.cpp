#include "SliderMath.h"

#include <algorithm>
#include <cmath>

double SliderMath::fraction(double value, double lower, double upper)
{
    if (!(upper > lower) || std::isnan(value))
        return 0.0;
    const double limited = std::max(std::min(value, upper), lower);
    return (limited - lower) / (upper - lower);
}

double SliderMath::valueAt(double x, double width, double lower, double upper)
{
    const double t = width > 0.0 && !std::isnan(x) ? std::clamp(x / width, 0.0, 1.0) : 0.0;
    return lower + (upper - lower) * t;
}

double SliderMath::fillWidth(double width, double height, double fraction)
{
    return std::max(height, width * fraction);
}

int SliderMath::wholePercent(double fraction)
{
    return static_cast<int>(std::round(fraction * 100.0));
}

QString SliderMath::percentText(double fraction)
{
    return QStringLiteral("%1%").arg(wholePercent(fraction));
}
