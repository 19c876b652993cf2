#pragma once

#include <QObject>
#include <QString>

#include <optional>

// What the island uses of the system monitor: sampling while a monitor section is shown,
// the readings of its tiles and the resting island's switches. The application's adapter implements
// it over the monitor store and the resting island's preferences.
class IslandSystemMonitorSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Samples at once and then periodically; a running sampler is left alone.
    virtual void startMonitoring() = 0;
    // Cancels the sampling task; the power-source notice stays installed.
    virtual void stopMonitoring() = 0;

    virtual int cpuPercent() const = 0;
    virtual int memoryPercent() const = 0;
    // Absent when the machine reports no battery.
    virtual std::optional<int> batteryPercent() const = 0;
    virtual QString batteryHealth() const = 0;
    virtual QString fanSummary() const = 0;
    virtual bool showRestingIsland() const = 0;

    // What the resting island shows of the power source and the fans.
    virtual bool batteryIsCharging() const = 0;
    virtual bool isChargerConnected() const = 0;
    // True for a few seconds after a charger was connected.
    virtual bool justPluggedIn() const = 0;
    virtual bool showBatteryInRestingIsland() const = 0;
    virtual bool showTimeInRestingIsland() const = 0;
    virtual bool isFanTurbo() const = 0;
    // Reads the battery at once and makes sure power-source changes re-read it.
    virtual void readBattery() = 0;

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
