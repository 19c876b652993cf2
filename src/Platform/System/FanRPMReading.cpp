#include "FanRPMReading.h"

#include "FanSpeedLimits.h"

#include <algorithm>

int FanRPMReading::gaugeMaximum() const
{
    return FanSpeedLimits::isPlausibleLimit(maxRPM) ? maxRPM : FanSpeedLimits::toolMaximum;
}

double FanRPMReading::percentOfMax() const
{
    return std::clamp(static_cast<double>(rpm) / gaugeMaximum(), 0.0, 1.0);
}

QString FanRPMReading::statusDescription() const
{
    const int quietLimit = minRPM >= 1 ? minRPM + 50 : 1500;
    if (rpm <= quietLimit)
        return QStringLiteral("Whisper Quiet");
    if (rpm < 2800)
        return QStringLiteral("Active Normal");
    if (rpm < 4000)
        return QStringLiteral("Elevated Flow");
    return QStringLiteral("Maximum Turbo");
}

QString FanRPMReading::limitText(int rpm, bool withUnit)
{
    if (rpm < 1)
        return QStringLiteral("\u2014");
    return withUnit ? QStringLiteral("%1 RPM").arg(rpm) : QString::number(rpm);
}
