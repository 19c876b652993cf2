#include "SystemMonitorText.h"

#include "ByteCountText.h"
#include "FixedText.h"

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

QString batteryTimeTitle(bool charging, const QString &powerSource)
{
    if (charging)
        return QStringLiteral("Time to full");
    if (powerSource == QLatin1String("Battery"))
        return QStringLiteral("Time remaining");
    return QStringLiteral("Time estimate");
}

} // namespace SystemMonitorText
