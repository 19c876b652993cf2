#include "SystemMonitorPanelModel.h"

#include "SystemMonitorStore.h"
#include "SystemMonitorText.h"

#include <algorithm>

SystemMonitorPanelModel::SystemMonitorPanelModel(QObject *parent)
    : QObject(parent)
{
}

void SystemMonitorPanelModel::setMonitor(SystemMonitorStore *monitor)
{
    if (m_monitor == monitor)
        return;
    m_monitor = monitor;
    m_connections.disconnectAll();
    m_connections.connectEach(monitor,
                              {&SystemMonitorStore::processorChanged, &SystemMonitorStore::memoryChanged,
                               &SystemMonitorStore::diskChanged, &SystemMonitorStore::batteryChanged},
                              this, &SystemMonitorPanelModel::readingsChanged);
    m_connections.connectEach(monitor, {&SystemMonitorStore::memoryChanged}, this,
                              &SystemMonitorPanelModel::memoryChanged);
    m_connections.connectEach(monitor, {&SystemMonitorStore::diskChanged}, this, &SystemMonitorPanelModel::diskChanged);
    m_connections.connectEach(monitor, {&SystemMonitorStore::batteryChanged}, this,
                              &SystemMonitorPanelModel::batteryChanged);
    m_connections.connectEach(monitor, {&SystemMonitorStore::thermalChanged}, this,
                              &SystemMonitorPanelModel::thermalChanged);
    m_connections.connectEach(monitor, {&SystemMonitorStore::sensorsChanged, &SystemMonitorStore::useFahrenheitChanged},
                              this, &SystemMonitorPanelModel::sensorsChanged);
    Q_EMIT monitorChanged();
    Q_EMIT readingsChanged();
    Q_EMIT memoryChanged();
    Q_EMIT diskChanged();
    Q_EMIT batteryChanged();
    Q_EMIT thermalChanged();
    Q_EMIT sensorsChanged();
}

QString SystemMonitorPanelModel::percentText(int percent)
{
    return QString::number(percent) + QLatin1Char('%');
}

QString SystemMonitorPanelModel::batteryText(std::optional<int> percent)
{
    return percent ? percentText(*percent) : QStringLiteral("Unavailable");
}

QString SystemMonitorPanelModel::batterySymbol(bool charging, bool available)
{
    if (!available)
        return QStringLiteral("battery.0");
    return charging ? QStringLiteral("battery.100.bolt") : QStringLiteral("battery.100");
}

QString SystemMonitorPanelModel::cpuValue() const
{
    return percentText(m_monitor ? m_monitor->cpuPercent() : 0);
}

QString SystemMonitorPanelModel::memoryValue() const
{
    return percentText(m_monitor ? m_monitor->memoryPercent() : 0);
}

QString SystemMonitorPanelModel::diskValue() const
{
    return percentText(m_monitor ? m_monitor->diskPercent() : 0);
}

QString SystemMonitorPanelModel::batteryValue() const
{
    return batteryText(m_monitor ? m_monitor->batteryPercent() : std::nullopt);
}

int SystemMonitorPanelModel::batteryLevel() const
{
    const std::optional<int> percent = m_monitor ? m_monitor->batteryPercent() : std::nullopt;
    return percent ? std::clamp(*percent, 0, 100) : 0;
}

QString SystemMonitorPanelModel::batterySymbol() const
{
    return batterySymbol(m_monitor && m_monitor->batteryIsCharging(), batteryAvailable());
}

bool SystemMonitorPanelModel::batteryAvailable() const
{
    return m_monitor && m_monitor->batteryPercent().has_value();
}

QString SystemMonitorPanelModel::memoryDetail() const
{
    return m_monitor ? SystemMonitorText::usageDetail(m_monitor->memoryUsedBytes(), m_monitor->memoryTotalBytes())
                     : QString();
}

QString SystemMonitorPanelModel::diskDetail() const
{
    return m_monitor ? SystemMonitorText::usageDetail(m_monitor->diskUsedBytes(), m_monitor->diskTotalBytes())
                     : QString();
}

QString SystemMonitorPanelModel::batteryDetail() const
{
    if (!m_monitor)
        return {};
    return SystemMonitorText::batteryDetail(m_monitor->batteryPercent(), batteryPowerSource(),
                                            m_monitor->batteryIsCharging(), batteryHealth());
}

QString SystemMonitorPanelModel::batteryTimeTitle() const
{
    if (!m_monitor)
        return {};
    return SystemMonitorText::batteryTimeTitle(m_monitor->batteryIsCharging(), m_monitor->powerSourceKind());
}

QString SystemMonitorPanelModel::batteryPowerSource() const
{
    if (!m_monitor)
        return {};
    return SystemMonitorText::powerSource(m_monitor->powerSourceKind(), m_monitor->otherPowerSourceName());
}

QString SystemMonitorPanelModel::batteryHealth() const
{
    return m_monitor ? SystemMonitorText::batteryHealth(m_monitor->batteryHealthState()) : QString();
}

QString SystemMonitorPanelModel::batteryCapacityHealth() const
{
    if (!m_monitor)
        return {};
    return SystemMonitorText::capacityHealth(m_monitor->batteryPercent().has_value(),
                                             m_monitor->designCapacityPercent());
}

QString SystemMonitorPanelModel::batteryTimeRemaining() const
{
    if (!m_monitor)
        return {};
    return SystemMonitorText::timeRemaining(m_monitor->powerSourceKind(), m_monitor->batteryIsCharging(),
                                            m_monitor->batteryMinutesLeft());
}

QString SystemMonitorPanelModel::thermalLabel() const
{
    return m_monitor ? SystemMonitorText::thermalLabel(m_monitor->sampledThermalState()) : QString();
}

QString SystemMonitorPanelModel::cpuTemperature() const
{
    if (!m_monitor)
        return {};
    return SystemMonitorText::temperature(m_monitor->cpuTemperatureCelsius(), m_monitor->useFahrenheit());
}

QString SystemMonitorPanelModel::batteryTemperature() const
{
    if (!m_monitor)
        return {};
    return SystemMonitorText::temperature(m_monitor->batteryTemperatureCelsius(), m_monitor->useFahrenheit());
}

QString SystemMonitorPanelModel::systemPower() const
{
    if (!m_monitor)
        return {};
    return SystemMonitorText::systemPower(m_monitor->systemPowerWatts(), m_monitor->batteryLivePowerWatts());
}
