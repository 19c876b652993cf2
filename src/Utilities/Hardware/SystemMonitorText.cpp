#include "SystemMonitorText.h"

#include "ByteCountText.h"
#include "FixedText.h"
#include "HostStatistics.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace SystemMonitorText {

namespace {

// A byte count as the formatter takes it: counts above the largest signed 64-bit value are capped.
QString cappedByteCount(quint64 bytes)
{
    return ByteCountText::format(std::min<quint64>(bytes, std::numeric_limits<qint64>::max()));
}

} // namespace

QString usageDetail(quint64 usedBytes, quint64 totalBytes)
{
    return cappedByteCount(usedBytes) + QStringLiteral(" of ") + cappedByteCount(totalBytes);
}

QString temperature(std::optional<double> celsius, bool fahrenheit)
{
    if (!celsius)
        return QStringLiteral("—");
    if (fahrenheit)
        return fixedText(*celsius * 9.0 / 5.0 + 32.0, 1) + QStringLiteral("°F");
    return fixedText(*celsius, 1) + QStringLiteral("°C");
}

QString systemPower(std::optional<double> systemWatts, std::optional<double> batteryLiveWatts)
{
    const auto watts = systemWatts ? systemWatts : batteryLiveWatts;
    if (!watts)
        return QStringLiteral("—");
    return fixedText(*watts, 1) + QStringLiteral(" W");
}

QString fanSummary(const QList<FanRPMReading> &fans, bool fanless, std::optional<double> cpuCelsius, bool fahrenheit)
{
    if (fanless && fans.isEmpty()) {
        if (!cpuCelsius)
            return QStringLiteral("Passive Cooling");
        return QStringLiteral("Passive · ") + temperature(cpuCelsius, fahrenheit);
    }
    if (fans.isEmpty())
        return QStringLiteral("Unavailable");
    if (fans.size() == 2)
        return QStringLiteral("L: %1 · R: %2").arg(fans[0].rpm).arg(fans[1].rpm);
    QStringList parts;
    for (const FanRPMReading &fan : fans)
        parts << QStringLiteral("%1 RPM").arg(fan.rpm);
    return parts.join(QStringLiteral(" · "));
}

QString batteryDetail(std::optional<int> batteryPercent, const QString &powerSource, bool charging,
                      const QString &health)
{
    if (!batteryPercent)
        return powerSource;
    return powerSource + QStringLiteral(" · ")
        + (charging ? QStringLiteral("Charging") : QStringLiteral("Not charging")) + QStringLiteral(" · ") + health;
}

QString batteryTimeTitle(bool charging, PowerSourceKind source)
{
    if (charging)
        return QStringLiteral("Time to full");
    if (source == PowerSourceKind::battery)
        return QStringLiteral("Time remaining");
    return QStringLiteral("Time estimate");
}

QString powerSource(PowerSourceKind source, const QString &otherName)
{
    switch (source) {
    case PowerSourceKind::noBattery: return QStringLiteral("No battery detected");
    case PowerSourceKind::powerAdapter: return QStringLiteral("Power adapter");
    case PowerSourceKind::battery: return QStringLiteral("Battery");
    case PowerSourceKind::unreported: return QStringLiteral("Unknown");
    case PowerSourceKind::other: break;
    }
    return otherName;
}

QString batteryHealth(BatteryHealthState health)
{
    switch (health) {
    case BatteryHealthState::noBattery: return QStringLiteral("Unavailable");
    case BatteryHealthState::good: return QStringLiteral("Good");
    case BatteryHealthState::fair: return QStringLiteral("Fair");
    case BatteryHealthState::poor: return QStringLiteral("Service recommended");
    case BatteryHealthState::unreported: break;
    }
    return QStringLiteral("Not reported by the system");
}

QString capacityHealth(bool batteryPresent, std::optional<qint64> designPercent)
{
    if (!batteryPresent)
        return QStringLiteral("Unavailable");
    if (!designPercent)
        return QStringLiteral("Not reported by the system");
    return QStringLiteral("%1% of design capacity").arg(*designPercent);
}

QString timeRemaining(PowerSourceKind source, bool charging, std::optional<qint64> minutes)
{
    if (source == PowerSourceKind::noBattery)
        return QStringLiteral("Unavailable");
    if (!charging && source != PowerSourceKind::battery)
        return QStringLiteral("Not running on battery");
    if (minutes && *minutes >= 60)
        return QStringLiteral("%1 hr %2 min").arg(*minutes / 60).arg(*minutes % 60);
    if (minutes && *minutes >= 1)
        return QStringLiteral("%1 min").arg(*minutes);
    return charging ? QStringLiteral("Charging · estimate unavailable") : QStringLiteral("Estimate unavailable");
}

QString thermalLabel(std::optional<int> thermalState)
{
    if (!thermalState)
        return QStringLiteral("Normal");
    switch (*thermalState) {
    case HostStatistics::unknown: return QStringLiteral("Unavailable");
    case HostStatistics::nominal: return QStringLiteral("Nominal (Cool)");
    case HostStatistics::fair: return QStringLiteral("Elevated");
    case HostStatistics::serious: return QStringLiteral("Heavy Pressure");
    case HostStatistics::critical: return QStringLiteral("Thermal Throttling");
    default: return QStringLiteral("Unknown");
    }
}

} // namespace SystemMonitorText
