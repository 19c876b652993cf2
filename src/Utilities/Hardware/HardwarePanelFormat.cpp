#include "HardwarePanelFormat.h"

#include "FixedText.h"
#include "HardwarePalette.h"
#include "SystemMonitorStore.h"
#include "SystemMonitorText.h"

#include <algorithm>
#include <cmath>

namespace HardwarePanelFormat {

QVariantMap MetricCard::toMap() const
{
    return {{QStringLiteral("icon"), icon},   {QStringLiteral("iconColor"), iconColor},
            {QStringLiteral("title"), title}, {QStringLiteral("value"), value},
            {QStringLiteral("badge"), badge}, {QStringLiteral("badgeColor"), badgeColor}};
}

QString cpuTempStatusText(std::optional<double> celsius)
{
    // No sensor: nothing to judge.
    if (!celsius)
        return QStringLiteral("Unavailable");
    if (*celsius < 60.0)
        return QStringLiteral("Cool");
    if (*celsius < 75.0)
        return QStringLiteral("Normal");
    if (*celsius < 88.0)
        return QStringLiteral("Warm");
    return QStringLiteral("Hot");
}

QColor cpuTempColor(std::optional<double> celsius)
{
    if (!celsius)
        return HardwarePalette::dimmed();
    if (*celsius < 65.0)
        return HardwarePalette::cyan();
    if (*celsius < 80.0)
        return HardwarePalette::orange();
    return HardwarePalette::red();
}

MetricCard cpuCard(const SystemMonitorStore &monitor)
{
    const auto celsius = monitor.cpuTemperatureCelsius();
    const QColor colour = cpuTempColor(celsius);
    return {QStringLiteral("flame.fill"), colour, QStringLiteral("CPU / SoC Temp"),
            SystemMonitorText::temperature(celsius, monitor.useFahrenheit()), cpuTempStatusText(celsius), colour};
}

MetricCard thermalCard(const SystemMonitorStore &monitor)
{
    // No thermal zone: no pressure to report, not an optimal one.
    if (monitor.thermalState() == HostStatistics::unknown)
        return {QStringLiteral("speedometer"), HardwarePalette::dimmed(), QStringLiteral("Thermal Pressure"),
                QStringLiteral("—"), QStringLiteral("Unavailable"), HardwarePalette::dimmed()};
    QString badge;
    QColor colour;
    switch (monitor.thermalState()) {
    case 0: badge = QStringLiteral("Optimal"); colour = HardwarePalette::emeraldGreen(); break;
    case 1: badge = QStringLiteral("Moderate"); colour = HardwarePalette::yellow(); break;
    case 2: badge = QStringLiteral("Elevated"); colour = HardwarePalette::orange(); break;
    case 3: badge = QStringLiteral("Throttled"); colour = HardwarePalette::red(); break;
    default: badge = QStringLiteral("OK"); colour = HardwarePalette::cyan(); break;
    }
    return {QStringLiteral("speedometer"), colour, QStringLiteral("Thermal Pressure"),
            SystemMonitorText::thermalLabel(monitor.sampledThermalState()), badge, colour};
}

MetricCard powerCard(const SystemMonitorStore &monitor)
{
    const QString power = SystemMonitorText::systemPower(monitor.systemPowerWatts(), monitor.batteryLivePowerWatts());
    const auto charger = monitor.chargerPowerWatts();
    const bool measured = monitor.systemPowerWatts() || monitor.batteryLivePowerWatts();
    QString badge;
    if (!charger && !measured)
        return {QStringLiteral("bolt.fill"), HardwarePalette::dimmed(), QStringLiteral("System Power Draw"),
                power, QStringLiteral("Unavailable"), HardwarePalette::dimmed()};
    if (!charger)
        badge = QStringLiteral("Live");
    else if (*charger <= 0.0)
        badge = QStringLiteral("Battery");
    else
        badge = QStringLiteral("DC In: ") + fixedText(*charger, 0) + QStringLiteral(" W");
    return {QStringLiteral("bolt.fill"), HardwarePalette::yellow(), QStringLiteral("System Power Draw"),
            power, badge, HardwarePalette::yellow()};
}

MetricCard batteryCard(const SystemMonitorStore &monitor)
{
    const bool connected = monitor.isChargerConnected();
    const auto percent = monitor.batteryPercent();
    const QString percentText = percent ? QStringLiteral("%1%").arg(*percent) : QString();
    QString value;
    if (const auto temperature = monitor.batteryTemperatureCelsius())
        value = SystemMonitorText::temperature(temperature, monitor.useFahrenheit()) + QStringLiteral(" · ")
            + percentText;
    else
        value = percent ? percentText : QStringLiteral("Unavailable");
    QString badge;
    if (connected) {
        const auto charger = monitor.chargerPowerWatts();
        badge = QStringLiteral("⚡ ") + (charger ? fixedText(*charger, 0) + QStringLiteral(" W") : QStringLiteral("Charging"));
    } else if (const auto cycles = monitor.batteryCycleCount()) {
        badge = QStringLiteral("%1 cycles").arg(*cycles);
    } else {
        badge = SystemMonitorText::batteryHealth(monitor.batteryHealthState());
    }
    // No battery at all: an empty grey battery, not a full green one beside "Unavailable".
    const bool noBattery = !connected && !percent && !monitor.batteryTemperatureCelsius();
    const QColor colour = connected ? HardwarePalette::emeraldGreen()
                          : noBattery ? HardwarePalette::dimmed() : HardwarePalette::green();
    const QString icon = connected ? QStringLiteral("bolt.badge.checkmark.fill")
                         : noBattery ? QStringLiteral("battery.0") : QStringLiteral("battery.100");
    return {icon, colour,
            connected ? QStringLiteral("Charging · Battery") : QStringLiteral("Battery Health"), value, badge, colour};
}

QList<SpecRow> specRows(const SystemMonitorStore &monitor)
{
    const HardwareProfile profile = monitor.hardwareProfile();
    QList<SpecRow> rows;
    // Only what the machine has: no core split without efficiency cores, no battery row without one.
    if (!profile.modelIdentifier.isEmpty())
        rows.append({QStringLiteral("Model Identifier"), profile.modelIdentifier});
    rows.append({QStringLiteral("CPU Cores"), profile.efficiencyCores > 0 && profile.performanceCores > 0
                                                  ? QStringLiteral("%1 Total (%2 Perf + %3 Eff)")
                                                        .arg(profile.totalCores)
                                                        .arg(profile.performanceCores)
                                                        .arg(profile.efficiencyCores)
                                                  : QStringLiteral("%1 Total").arg(profile.totalCores)});
    if (profile.gpuCores)
        rows.append({QStringLiteral("GPU Architecture"), QStringLiteral("%1-Core Apple GPU").arg(*profile.gpuCores)});
    rows.append({profile.isAppleSilicon ? QStringLiteral("Unified Memory") : QStringLiteral("Memory"),
                 profile.memoryFormatted});
    if (monitor.batteryPercent() || monitor.batteryCycleCount())
        rows.append({QStringLiteral("Battery Health"),
                     SystemMonitorText::capacityHealth(monitor.batteryPercent().has_value(),
                                                       monitor.designCapacityPercent())
                         + QStringLiteral(" · ") + QString::number(monitor.batteryCycleCount().value_or(0))
                         + QStringLiteral(" Cycles")});
    const auto voltage = monitor.batteryVoltageMv();
    const auto current = monitor.batteryAmperageMa();
    if (voltage && current)
        rows.append({QStringLiteral("Battery Voltage/Current"),
                     fixedText(*voltage / 1000.0, 2) + QStringLiteral("V · ") + QString::number(*current)
                         + QStringLiteral(" mA")});
    for (const ListedTemperature &sensor : monitor.listedTemperatures())
        rows.append({sensor.label, SystemMonitorText::temperature(sensor.celsius, monitor.useFahrenheit())});
    return rows;
}

bool fanIsHot(int rpm)
{
    return rpm >= hotFanRPM;
}

double fanAngle(double secondsSinceReferenceDate, int rpm)
{
    if (rpm < 1)
        return 0.0;
    const double speed = std::clamp(rpm, 400, 6000) / 60.0;
    const double angle = std::fmod(secondsSinceReferenceDate * speed * 180.0, 360.0);
    return angle < 0.0 ? angle + 360.0 : angle;
}

double fanBarWidth(double trackWidth, double percentOfMax)
{
    return std::max(6.0, trackWidth * percentOfMax);
}

} // namespace HardwarePanelFormat
