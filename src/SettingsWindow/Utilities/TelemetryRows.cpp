#include "TelemetryRows.h"

using namespace Qt::StringLiterals;

namespace {

bool known(const QVariant &value)
{
    return value.isValid() && !value.isNull();
}

} // namespace

QString TelemetryRows::percentText(const QVariant &percent)
{
    if (!known(percent))
        return u"Unavailable"_s;
    return QString::number(percent.toInt()) + u'%';
}

QStringList TelemetryRows::hardwareRows(const QVariant &gpuCores)
{
    QStringList rows{u"model"_s, u"processor"_s};
    if (known(gpuCores))
        rows << u"gpu"_s;
    rows << u"memory"_s;
    return rows;
}

QString TelemetryRows::processorSubtitle(int total, int performance, int efficiency)
{
    if (performance <= 0 || efficiency <= 0)
        return u"%1 Cores"_s.arg(total);
    return u"%1 Cores (%2 Performance + %3 Efficiency)"_s.arg(total).arg(performance).arg(efficiency);
}

QString TelemetryRows::memoryTitle(bool appleSilicon)
{
    return appleSilicon ? u"Unified Memory"_s : u"Memory"_s;
}

QString TelemetryRows::memorySubtitle(bool appleSilicon)
{
    return appleSilicon ? u"High-bandwidth unified memory architecture"_s : u"Installed physical memory"_s;
}

QString TelemetryRows::coolingVariant(int fanCount, bool isFanless)
{
    if (fanCount > 0)
        return u"fans"_s;
    return isFanless ? u"fanless"_s : u"unavailable"_s;
}

QString TelemetryRows::fanSubtitle(int minRPM, int maxRPM, int targetRPM)
{
    return u"Min: %1 · Max: %2 · Target: %3 RPM"_s.arg(FanRPMReading::limitText(minRPM, false),
                                                      FanRPMReading::limitText(maxRPM, false)).arg(targetRPM);
}

QList<bool> TelemetryRows::fanDividers(const QList<FanRPMReading> &readings)
{
    QList<bool> dividers;
    for (const FanRPMReading &fan : readings)
        dividers.append(fan.index != readings.last().index);
    return dividers;
}

QStringList TelemetryRows::thermalRows(const QVariant &cpuCelsius, const QVariant &batteryCelsius,
                                       const QVariant &systemWatts, const QVariant &batteryLiveWatts)
{
    QStringList rows;
    if (known(cpuCelsius))
        rows << u"cpuTemperature"_s;
    if (known(batteryCelsius))
        rows << u"batteryTemperature"_s;
    if (known(systemWatts) || known(batteryLiveWatts))
        rows << u"power"_s;
    rows << u"thermalPressure"_s;
    return rows;
}
