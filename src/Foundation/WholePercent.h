#pragma once

#include <cmath>

// A level held as a fraction from 0 to 1, shown as a whole percentage truncated toward zero. The
// small bias keeps binary fractions such as 0.29 (28.999... after scaling) at the percentage they
// name; it is far below any real difference of one percent.
inline int wholePercent(double fraction)
{
    if (!std::isfinite(fraction))
        return 0;
    const double scaled = fraction * 100.0;
    const double biased = scaled >= 0 ? scaled + 1e-6 : scaled - 1e-6;
    if (biased >= 2147483647.0)
        return 2147483647;
    if (biased <= -2147483647.0)
        return -2147483647;
    return int(std::trunc(biased));
}
