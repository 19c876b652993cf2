#pragma once

#include "IslandBrightnessSource.h"
#include "IslandNetworkSource.h"
#include "IslandSystemMonitorSource.h"

class DesktopTopArea;
class HardwareBrightnessStore;
class NetworkMonitorStore;
class RestingIslandPreferences;
class SystemMonitorStore;

// The system areas for the island: the system monitor, fans and resting-island switches,
// brightness, and the network.
// Each adapter forwards the island's calls to its store and announces its changes as changed readings.

class SystemMonitorIslandSource final : public IslandSystemMonitorSource {
public:
    // The desktop's top area tells whether its panel shows the time right above the notch.
    SystemMonitorIslandSource(SystemMonitorStore &store, RestingIslandPreferences &resting, DesktopTopArea &topArea,
                              QObject *parent = nullptr);
    void startMonitoring() override;
    void stopMonitoring() override;
    int cpuPercent() const override;
    int memoryPercent() const override;
    std::optional<int> batteryPercent() const override;
    QString batteryHealth() const override;
    QString fanSummary() const override;
    bool showRestingIsland() const override;
    bool batteryIsCharging() const override;
    bool isChargerConnected() const override;
    bool justPluggedIn() const override;
    bool showBatteryInRestingIsland() const override;
    // The user's choice, unless the desktop's top panel shows the time right above the notch.
    bool showTimeInRestingIsland() const override;
    bool isFanTurbo() const override;
    void readBattery() override;

private:
    SystemMonitorStore &m_store;
    RestingIslandPreferences &m_resting;
    DesktopTopArea &m_topArea;
};

class BrightnessIslandSource final : public IslandBrightnessSource {
public:
    explicit BrightnessIslandSource(HardwareBrightnessStore &store, QObject *parent = nullptr);
    double displayBrightness() const override;
    double keyboardBrightness() const override;
    void setDisplayBrightness(double level) override;
    bool isDisplayAvailable() const override;

private:
    HardwareBrightnessStore &m_store;
};

class NetworkIslandSource final : public IslandNetworkSource {
public:
    explicit NetworkIslandSource(NetworkMonitorStore &store, QObject *parent = nullptr);
    void startMonitoring() override;
    void stopMonitoring() override;
    QString localIPAddress() const override;
    QString downloadSpeedText() const override;
    QString uploadSpeedText() const override;

private:
    NetworkMonitorStore &m_store;
};
