#pragma once

#include "ConnectionGroup.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "SystemMonitorStore.h"

// The texts of the island's system monitor and battery panels and of the settings window's
// telemetry groups, made from the monitor store's readings. Without a store the details are empty.
class SystemMonitorPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SystemMonitorStore *monitor READ monitor WRITE setMonitor NOTIFY monitorChanged)
    Q_PROPERTY(QString cpuValue READ cpuValue NOTIFY readingsChanged)
    Q_PROPERTY(QString memoryValue READ memoryValue NOTIFY readingsChanged)
    Q_PROPERTY(QString diskValue READ diskValue NOTIFY readingsChanged)
    Q_PROPERTY(QString batteryValue READ batteryValue NOTIFY readingsChanged)
    // 0 to 100; 0 without a battery.
    Q_PROPERTY(int batteryLevel READ batteryLevel NOTIFY readingsChanged)
    Q_PROPERTY(QString batterySymbol READ batterySymbol NOTIFY readingsChanged)
    // False without a battery reading: the symbol is the empty battery, drawn grey.
    Q_PROPERTY(bool batteryAvailable READ batteryAvailable NOTIFY readingsChanged)
    Q_PROPERTY(QString memoryDetail READ memoryDetail NOTIFY memoryChanged)
    Q_PROPERTY(QString diskDetail READ diskDetail NOTIFY diskChanged)
    Q_PROPERTY(QString batteryDetail READ batteryDetail NOTIFY batteryChanged)
    Q_PROPERTY(QString batteryTimeTitle READ batteryTimeTitle NOTIFY batteryChanged)
    Q_PROPERTY(QString batteryPowerSource READ batteryPowerSource NOTIFY batteryChanged)
    Q_PROPERTY(QString batteryHealth READ batteryHealth NOTIFY batteryChanged)
    Q_PROPERTY(QString batteryCapacityHealth READ batteryCapacityHealth NOTIFY batteryChanged)
    Q_PROPERTY(QString batteryTimeRemaining READ batteryTimeRemaining NOTIFY batteryChanged)
    Q_PROPERTY(QString thermalLabel READ thermalLabel NOTIFY thermalChanged)
    // In the store's temperature unit.
    Q_PROPERTY(QString cpuTemperature READ cpuTemperature NOTIFY sensorsChanged)
    Q_PROPERTY(QString batteryTemperature READ batteryTemperature NOTIFY sensorsChanged)
    Q_PROPERTY(QString systemPower READ systemPower NOTIFY sensorsChanged)

public:
    explicit SystemMonitorPanelModel(QObject *parent = nullptr);

    SystemMonitorStore *monitor() const { return m_monitor; }
    void setMonitor(SystemMonitorStore *monitor);

    QString cpuValue() const;
    QString memoryValue() const;
    QString diskValue() const;
    QString batteryValue() const;
    int batteryLevel() const;
    QString batterySymbol() const;
    bool batteryAvailable() const;
    QString memoryDetail() const;
    QString diskDetail() const;
    QString batteryDetail() const;
    QString batteryTimeTitle() const;
    QString batteryPowerSource() const;
    QString batteryHealth() const;
    QString batteryCapacityHealth() const;
    QString batteryTimeRemaining() const;
    QString thermalLabel() const;
    QString cpuTemperature() const;
    QString batteryTemperature() const;
    QString systemPower() const;

    // "42%".
    static QString percentText(int percent);
    // "42%", or "Unavailable" without a battery.
    static QString batteryText(std::optional<int> percent);
    static QString batterySymbol(bool charging, bool available = true);

Q_SIGNALS:
    void monitorChanged();
    void readingsChanged();
    void memoryChanged();
    void diskChanged();
    void batteryChanged();
    void thermalChanged();
    // Also when the temperature unit changes.
    void sensorsChanged();

private:
    QPointer<SystemMonitorStore> m_monitor;
    ConnectionGroup m_connections;
};
