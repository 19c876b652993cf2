#include "SystemMonitorPanelModel.h"

#include "SystemMonitorStore.h"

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
    Q_EMIT monitorChanged();
    Q_EMIT readingsChanged();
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
