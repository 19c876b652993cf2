#pragma once

#include "BatteryStates.h"
#include "FanRPMReading.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The shown texts of the system monitor's readings, made from the numbers and states it keeps.
namespace SystemMonitorText {

// "6 GB of 16 GB", in 1,024-based units.
QString usageDetail(quint64 usedBytes, quint64 totalBytes);
// One fraction digit in the chosen unit, "21.0°C" or "69.9°F"; "—" without a reading.
QString temperature(std::optional<double> celsius, bool fahrenheit);
// The system's draw, else the battery's own; "—" with neither.
QString systemPower(std::optional<double> systemWatts, std::optional<double> batteryLiveWatts);
// "L: 2400 · R: 2512" for two fans, "2400 RPM · …" for any other count; a fanless design without
// fan readings shows its processor temperature.
QString fanSummary(const QList<FanRPMReading> &fans, bool fanless, std::optional<double> cpuCelsius, bool fahrenheit);
// The power source alone without a battery reading, else with the charging state and health.
QString batteryDetail(std::optional<int> batteryPercent, const QString &powerSource, bool charging,
                      const QString &health);
// What the time estimate counts down to: full while charging, empty on battery.
QString batteryTimeTitle(bool charging, PowerSourceKind source);
// "Power adapter", "Battery", "Unknown" without a stated source, "No battery detected", or the
// system's own name for any other source.
QString powerSource(PowerSourceKind source, const QString &otherName);
// "Good", "Fair", "Service recommended"; "Unavailable" without a battery.
QString batteryHealth(BatteryHealthState health);
// "90% of design capacity"; "Unavailable" without a battery.
QString capacityHealth(bool batteryPresent, std::optional<qint64> designPercent);
// "1 hr 5 min" or "45 min" to full while charging or to empty on battery; "Unavailable" without a
// battery.
QString timeRemaining(PowerSourceKind source, bool charging, std::optional<qint64> minutes);
// The kernel's thermal state in words; "Normal" before the first reading.
QString thermalLabel(std::optional<int> thermalState);

} // namespace SystemMonitorText
