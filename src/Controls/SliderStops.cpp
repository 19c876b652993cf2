#include "SliderStops.h"

#include <algorithm>
#include <cmath>

int SliderStops::upperStop(int stopCount)
{
    return std::max(stopCount - 1, 1);
}

int SliderStops::snappedIndex(double value, int stopCount)
{
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(std::round(value), 0.0, double(upperStop(stopCount))));
}

int SliderStops::labelAlignment(int labelIndex, int labelCount)
{
    if (labelIndex <= 0 || labelCount <= 1)
        return Qt::AlignLeft;
    if (labelIndex >= labelCount - 1)
        return Qt::AlignRight;
    return Qt::AlignHCenter;
}
