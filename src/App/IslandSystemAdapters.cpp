#include "IslandSystemAdapters.h"

#include "DesktopTopArea.h"
#include "FanModeControl.h"
#include "HardwareBrightnessStore.h"
#include "IslandStoreChanges.h"
#include "NetworkMonitorStore.h"
#include "RestingIslandPreferences.h"
#include "SystemMonitorStore.h"
#include "SystemMonitorText.h"

SystemMonitorIslandSource::SystemMonitorIslandSource(SystemMonitorStore &store, RestingIslandPreferences &resting,
                                                     DesktopTopArea &topArea, QObject *parent)
    : IslandSystemMonitorSource(parent)
    , m_store(store)
    , m_resting(resting)
    , m_topArea(topArea)
{
    forwardChanges(store, static_cast<IslandSystemMonitorSource *>(this));
    forwardChanges(resting, static_cast<IslandSystemMonitorSource *>(this));
    connect(&topArea, &DesktopTopArea::topPanelChanged, this, &IslandSystemMonitorSource::readingsChanged);
    if (FanModeControl *fans = FanModeControl::shared())
        connect(fans, &FanModeControl::activeModeChanged, this, &IslandSystemMonitorSource::readingsChanged);
}

void SystemMonitorIslandSource::startMonitoring()
{
    m_store.startMonitoring();
}

void SystemMonitorIslandSource::stopMonitoring()
{
    m_store.stopMonitoring();
}

int SystemMonitorIslandSource::cpuPercent() const
{
    return m_store.cpuPercent();
}

int SystemMonitorIslandSource::memoryPercent() const
{
    return m_store.memoryPercent();
}

std::optional<int> SystemMonitorIslandSource::batteryPercent() const
{
    return m_store.batteryPercent();
}

QString SystemMonitorIslandSource::batteryHealth() const
{
    return SystemMonitorText::batteryHealth(m_store.batteryHealthState());
}

QString SystemMonitorIslandSource::fanSummary() const
{
    return SystemMonitorText::fanSummary(m_store.fanReadings(), m_store.hardwareProfile().isFanless,
                                         m_store.cpuTemperatureCelsius(), m_store.useFahrenheit());
}

bool SystemMonitorIslandSource::showRestingIsland() const
{
    return m_resting.showRestingIsland();
}

bool SystemMonitorIslandSource::batteryIsCharging() const { return m_store.batteryIsCharging(); }
bool SystemMonitorIslandSource::isChargerConnected() const { return m_store.isChargerConnected(); }
bool SystemMonitorIslandSource::justPluggedIn() const { return m_store.justPluggedIn(); }
bool SystemMonitorIslandSource::showBatteryInRestingIsland() const { return m_resting.showBatteryInRestingIsland(); }
bool SystemMonitorIslandSource::showTimeInRestingIsland() const
{
    // GNOME's clock sits right above the notch in its top bar: the pill does not repeat it.
    return m_resting.showTimeInRestingIsland() && !m_topArea.topPanelShowsClock();
}

bool SystemMonitorIslandSource::isFanTurbo() const
{
    const FanModeControl *fans = FanModeControl::shared();
    return fans && fans->activeMode() == FanControlMode::turbo;
}

void SystemMonitorIslandSource::readBattery()
{
    m_store.startPowerSourceMonitoring();
    m_store.readBattery();
}

BrightnessIslandSource::BrightnessIslandSource(HardwareBrightnessStore &store, QObject *parent)
    : IslandBrightnessSource(parent)
    , m_store(store)
{
    forwardChanges(store, static_cast<IslandBrightnessSource *>(this));
}

double BrightnessIslandSource::displayBrightness() const
{
    return m_store.displayBrightness();
}

double BrightnessIslandSource::keyboardBrightness() const
{
    return m_store.keyboardBrightness();
}

void BrightnessIslandSource::setDisplayBrightness(double level)
{
    m_store.setDisplayBrightness(level);
}

bool BrightnessIslandSource::isDisplayAvailable() const
{
    return m_store.displayBacklightAvailable();
}

NetworkIslandSource::NetworkIslandSource(NetworkMonitorStore &store, QObject *parent)
    : IslandNetworkSource(parent)
    , m_store(store)
{
    forwardChanges(store, static_cast<IslandNetworkSource *>(this));
}

void NetworkIslandSource::startMonitoring()
{
    m_store.startMonitoring();
}

void NetworkIslandSource::stopMonitoring()
{
    m_store.stopMonitoring();
}

QString NetworkIslandSource::localIPAddress() const
{
    return m_store.localIPAddress();
}

QString NetworkIslandSource::downloadSpeedText() const
{
    return m_store.downloadSpeedText();
}

QString NetworkIslandSource::uploadSpeedText() const
{
    return m_store.uploadSpeedText();
}
