#include "BrightnessText.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

int BrightnessText::wholePercent(double level)
{
    if (!std::isfinite(level))
        return 0;
    return int(std::trunc(std::clamp(level, 0.0, 1.0) * 100));
}

QString BrightnessText::displaySubtitle(double level)
{
    return u"Current screen brightness (%1%)"_s.arg(wholePercent(level));
}

QString BrightnessText::noDisplayBacklight()
{
    return u"Unavailable: no display backlight"_s;
}

QString BrightnessText::noKeyboardBacklight()
{
    return u"Unavailable: no keyboard backlight"_s;
}

QString BrightnessText::keyboardSubtitle(double level)
{
    return u"Current keyboard brightness (%1%)"_s.arg(wholePercent(level));
}

QString BrightnessText::keyboardButtonTitle(double level)
{
    return level > 0.01 ? u"Off"_s : u"On"_s;
}

double BrightnessText::keyboardButtonLevel(double level, double lastNonZeroLevel)
{
    return level > 0.01 ? 0.0 : std::max(lastNonZeroLevel, 0.4);
}
