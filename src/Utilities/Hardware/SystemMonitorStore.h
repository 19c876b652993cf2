#pragma once

#include "BatteryStates.h"
#include "FanRPMReading.h"
#include "HostStatistics.h"
#include "HardwareProfile.h"
#include "ThermalAndPowerReading.h"
#include "Scheduler.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <list>
#include <optional>

class HardwareInfoSource;
class PowerSourceReader;
class QJSEngine;
class QQmlEngine;
class FanSensorSource;

// The machine's live telemetry: processor, memory, root volume, battery and power sources, fans,
// temperatures and power, the hardware profile and the thermal state. One pass, refresh(), reads
// it all; while monitoring, a pass follows 3 seconds after the end of the previous one. It keeps
// the last 30 processor and memory percentages.
// It keeps numbers and states; the texts shown of them come from SystemMonitorText.
// Absent optional values reach QML as null.
class SystemMonitorStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(int cpuPercent READ cpuPercent NOTIFY processorChanged)
    Q_PROPERTY(QList<double> cpuHistory READ cpuHistory NOTIFY processorChanged)
    Q_PROPERTY(int memoryPercent READ memoryPercent NOTIFY memoryChanged)
    Q_PROPERTY(qulonglong memoryUsedBytes READ memoryUsedBytes NOTIFY memoryChanged)
    Q_PROPERTY(qulonglong memoryTotalBytes READ memoryTotalBytes NOTIFY memoryChanged)
    Q_PROPERTY(QList<double> memoryHistory READ memoryHistory NOTIFY memoryChanged)
    Q_PROPERTY(int diskPercent READ diskPercent NOTIFY diskChanged)
    Q_PROPERTY(qulonglong diskUsedBytes READ diskUsedBytes NOTIFY diskChanged)
    Q_PROPERTY(qulonglong diskTotalBytes READ diskTotalBytes NOTIFY diskChanged)

    Q_PROPERTY(QVariant batteryPercent READ batteryPercentValue NOTIFY batteryChanged)
    Q_PROPERTY(bool batteryIsCharging READ batteryIsCharging NOTIFY batteryChanged)
    Q_PROPERTY(bool isChargerConnected READ isChargerConnected NOTIFY isChargerConnectedChanged)
    Q_PROPERTY(bool justPluggedIn READ justPluggedIn NOTIFY justPluggedInChanged)

    Q_PROPERTY(QVariantList fanReadings READ fanReadingsValue NOTIFY fanReadingsChanged)
    Q_PROPERTY(int thermalState READ thermalState NOTIFY thermalChanged)
    Q_PROPERTY(HardwareProfile hardwareProfile READ hardwareProfile NOTIFY hardwareProfileChanged)

    Q_PROPERTY(QVariant cpuTemperatureCelsius READ cpuTemperatureValue NOTIFY sensorsChanged)
    Q_PROPERTY(QVariant batteryTemperatureCelsius READ batteryTemperatureValue NOTIFY sensorsChanged)
    Q_PROPERTY(QVariant systemPowerWatts READ systemPowerValue NOTIFY sensorsChanged)
    Q_PROPERTY(QVariant chargerPowerWatts READ chargerPowerValue NOTIFY sensorsChanged)
    Q_PROPERTY(QVariant batteryCycleCount READ batteryCycleCountValue NOTIFY sensorsChanged)
    Q_PROPERTY(QVariant batteryVoltageMv READ batteryVoltageValue NOTIFY sensorsChanged)
    Q_PROPERTY(QVariant batteryAmperageMa READ batteryAmperageValue NOTIFY sensorsChanged)
    Q_PROPERTY(QVariant batteryLivePowerWatts READ batteryLivePowerValue NOTIFY sensorsChanged)

    Q_PROPERTY(bool useFahrenheit READ useFahrenheit WRITE setUseFahrenheit NOTIFY useFahrenheitChanged)

public:
    static constexpr std::chrono::seconds samplingInterval{3};
    static constexpr std::chrono::seconds plugInPulse{4};
    static constexpr int historyLength = 30;

    struct Sources {
        HostStatistics &host;
        PowerSourceReader &power;
        HardwareInfoSource &hardware;
        FanSensorSource &fans;
        QString powerSupplyRoot;  // the battery's counters, sysfs layout
    };

    SystemMonitorStore(Scheduler &scheduler, Sources sources, QObject *parent = nullptr);

    // The system's, made on first use, unless another was set.
    static SystemMonitorStore *shared();
    // Makes `store` the instance shared() and the views hand out; null goes back to the system's.
    static void setShared(SystemMonitorStore *store);
    static SystemMonitorStore *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void startMonitoring();
    Q_INVOKABLE void stopMonitoring();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void readBattery();
    Q_INVOKABLE void startPowerSourceMonitoring();
    bool isMonitoring() const { return m_monitoring; }

    int cpuPercent() const { return m_cpuPercent; }
    QList<double> cpuHistory() const { return m_cpuHistory; }
    int memoryPercent() const { return m_memoryPercent; }
    quint64 memoryUsedBytes() const { return m_memoryUsedBytes; }
    quint64 memoryTotalBytes() const { return m_memoryTotalBytes; }
    QList<double> memoryHistory() const { return m_memoryHistory; }
    int diskPercent() const { return m_diskPercent; }
    quint64 diskUsedBytes() const { return m_diskUsedBytes; }
    quint64 diskTotalBytes() const { return m_diskTotalBytes; }

    std::optional<int> batteryPercent() const { return m_batteryPercent; }
    QVariant batteryPercentValue() const;
    bool batteryIsCharging() const { return m_batteryIsCharging; }
    PowerSourceKind powerSourceKind() const { return m_powerSourceKind; }
    // The system's name of the power source when it is neither the adapter nor the battery.
    QString otherPowerSourceName() const { return m_otherPowerSourceName; }
    BatteryHealthState batteryHealthState() const { return m_batteryHealthState; }
    // The full charge capacity as a whole percentage of the design capacity.
    std::optional<qint64> designCapacityPercent() const { return m_designCapacityPercent; }
    // The system's estimate to full while charging or to empty on battery; absent below a minute.
    std::optional<qint64> batteryMinutesLeft() const { return m_batteryMinutesLeft; }
    bool isChargerConnected() const { return m_isChargerConnected; }
    bool justPluggedIn() const { return m_justPluggedIn; }

    QList<FanRPMReading> fanReadings() const { return m_fanReadings; }
    QVariantList fanReadingsValue() const;
    // Nominal until the first pass.
    int thermalState() const { return m_thermalState.value_or(HostStatistics::nominal); }
    // Absent until the first pass.
    std::optional<int> sampledThermalState() const { return m_thermalState; }
    HardwareProfile hardwareProfile() const { return m_hardwareProfile; }

    std::optional<double> cpuTemperatureCelsius() const { return m_cpuTemperatureCelsius; }
    std::optional<double> batteryTemperatureCelsius() const { return m_batteryTemperatureCelsius; }
    std::optional<double> systemPowerWatts() const { return m_systemPowerWatts; }
    std::optional<double> chargerPowerWatts() const { return m_chargerPowerWatts; }
    QList<ListedTemperature> listedTemperatures() const { return m_listedTemperatures; }
    std::optional<int> batteryCycleCount() const { return m_batteryCycleCount; }
    std::optional<int> batteryVoltageMv() const { return m_batteryVoltageMv; }
    std::optional<int> batteryAmperageMa() const { return m_batteryAmperageMa; }
    std::optional<double> batteryLivePowerWatts() const { return m_batteryLivePowerWatts; }
    QVariant cpuTemperatureValue() const;
    QVariant batteryTemperatureValue() const;
    QVariant systemPowerValue() const;
    QVariant chargerPowerValue() const;
    QVariant batteryCycleCountValue() const;
    QVariant batteryVoltageValue() const;
    QVariant batteryAmperageValue() const;
    QVariant batteryLivePowerValue() const;

    bool useFahrenheit() const { return m_useFahrenheit; }
    void setUseFahrenheit(bool value);

    // Whole percent of used over total, halves away from zero, within 0 to 100; 0 for a total of 0.
    static int percentOf(quint64 used, quint64 total);

Q_SIGNALS:
    void processorChanged();
    void memoryChanged();
    void diskChanged();
    void batteryChanged();
    void isChargerConnectedChanged();
    void justPluggedInChanged();
    void fanReadingsChanged();
    void thermalChanged();
    void hardwareProfileChanged();
    void sensorsChanged();
    void useFahrenheitChanged();

private:
    struct ByteUsage {
        quint64 used;
        quint64 total;
        // What the percentage is taken of: the total, or for a volume the space users can reach.
        quint64 percentBase;
    };
    std::optional<double> readCPULoad();
    std::optional<ByteUsage> readMemory();
    std::optional<ByteUsage> readDisk();
    void append(QList<double> &history, double value);
    void takeNoBattery();
    void setJustPluggedIn(bool value);
    void samplingLoopTick();
    // A task on a later turn of the main loop, owned by the store and never cancelled by it.
    void post(Duration delay, std::function<void()> action);

    Scheduler &m_scheduler;
    Sources m_sources;

    int m_cpuPercent = 0;
    int m_memoryPercent = 0;
    quint64 m_memoryUsedBytes = 0;
    quint64 m_memoryTotalBytes = 0;
    int m_diskPercent = 0;
    quint64 m_diskUsedBytes = 0;
    quint64 m_diskTotalBytes = 0;
    std::optional<int> m_batteryPercent;
    bool m_batteryIsCharging = false;
    PowerSourceKind m_powerSourceKind = PowerSourceKind::noBattery;
    QString m_otherPowerSourceName;
    BatteryHealthState m_batteryHealthState = BatteryHealthState::noBattery;
    std::optional<qint64> m_designCapacityPercent;
    std::optional<qint64> m_batteryMinutesLeft;
    bool m_isChargerConnected = false;
    bool m_justPluggedIn = false;
    QList<FanRPMReading> m_fanReadings;
    std::optional<int> m_thermalState;
    QList<double> m_cpuHistory;
    QList<double> m_memoryHistory;
    HardwareProfile m_hardwareProfile;
    std::optional<double> m_cpuTemperatureCelsius;
    std::optional<double> m_batteryTemperatureCelsius;
    std::optional<double> m_systemPowerWatts;
    std::optional<double> m_chargerPowerWatts;
    QList<ListedTemperature> m_listedTemperatures;
    std::optional<int> m_batteryCycleCount;
    std::optional<int> m_batteryVoltageMv;
    std::optional<int> m_batteryAmperageMa;
    std::optional<double> m_batteryLivePowerWatts;
    bool m_useFahrenheit = false;  // for the running application only

    std::optional<HostStatistics::CPUTicks> m_previousCPUTicks;
    bool m_monitoring = false;
    ScheduledTask m_monitoringTask;
    bool m_powerSourceNotificationInstalled = false;
    std::list<ScheduledTask> m_postedTasks;
};
