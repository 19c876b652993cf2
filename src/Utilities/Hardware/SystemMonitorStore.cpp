#include "SystemMonitorStore.h"

#include "HardwareInfoSource.h"
#include "HardwareProfileReader.h"
#include "PowerSourceReader.h"
#include "HwmonFanSource.h"
#include "PowerSupplySource.h"

#include <QQmlEngine>

#include <algorithm>
#include <cmath>

namespace {

template<typename T>
bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

QVariant optionalValue(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant optionalValue(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// A number as an integer: integer kinds as they are, floating ones cut to their integer part, or,
// when only whole numbers count, refused if they carry a fraction. Other kinds are not numbers.
std::optional<qint64> integerOf(const QVariant &value, bool wholeOnly)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number) || std::abs(number) >= 9.0e18 || (wholeOnly && std::trunc(number) != number))
            return std::nullopt;
        return static_cast<qint64>(std::trunc(number));
    }
    default:
        return std::nullopt;
    }
}

// A whole number stored as an integer; other kinds and fractions are not.
std::optional<qint64> wholeNumber(const QVariant &value)
{
    return integerOf(value, true);
}

// Any number, cut to its integer part.
std::optional<qint64> truncatedNumber(const QVariant &value)
{
    return integerOf(value, false);
}

std::optional<QString> text(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

SystemMonitorStore::SystemMonitorStore(Scheduler &scheduler, Sources sources, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_sources(std::move(sources))
{
    m_memoryTotalBytes = m_sources.host.physicalMemoryBytes();
    m_hardwareProfile = HardwareProfileReader::readHardwareProfile(m_sources.hardware, std::nullopt);

    startPowerSourceMonitoring();
    readBattery();
}

namespace {
SystemMonitorStore *sharedSystemMonitorStore = nullptr;
} // namespace

SystemMonitorStore *SystemMonitorStore::shared()
{
    if (sharedSystemMonitorStore)
        return sharedSystemMonitorStore;
    static auto *store = new SystemMonitorStore(
        Scheduler::shared(),
        Sources{HostStatistics::shared(), *PowerSourceReader::shared(), HardwareInfoSource::shared(),
                HwmonFanSource::system(), QStringLiteral("/sys/class/power_supply")});
    return store;
}

void SystemMonitorStore::setShared(SystemMonitorStore *store)
{
    sharedSystemMonitorStore = store;
}

SystemMonitorStore *SystemMonitorStore::create(QQmlEngine *, QJSEngine *)
{
    SystemMonitorStore *store = shared();
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}

void SystemMonitorStore::post(Duration delay, std::function<void()> action)
{
    m_postedTasks.remove_if([](const ScheduledTask &task) { return !task.isActive(); });
    m_postedTasks.push_back(m_scheduler.after(delay, std::move(action)));
}

// Monitoring

void SystemMonitorStore::startMonitoring()
{
    startPowerSourceMonitoring();
    if (m_monitoring)
        return;
    m_monitoring = true;
    refresh();
    m_monitoringTask = m_scheduler.after(samplingInterval, [this] { samplingLoopTick(); });
}

void SystemMonitorStore::samplingLoopTick()
{
    if (!m_monitoring)
        return;
    refresh();
    // The period runs from the end of a pass; a stop during the pass ends the loop.
    if (m_monitoring)
        m_monitoringTask = m_scheduler.after(samplingInterval, [this] { samplingLoopTick(); });
}

void SystemMonitorStore::stopMonitoring()
{
    m_monitoring = false;
    m_monitoringTask.cancel();
}

int SystemMonitorStore::percentOf(quint64 used, quint64 total)
{
    if (total == 0)
        return 0;
    const double percent = std::round(static_cast<double>(used) / static_cast<double>(total) * 100.0);
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

void SystemMonitorStore::refresh()
{
    if (const auto load = readCPULoad()) {
        const double percent = std::clamp(std::round(*load * 100.0), 0.0, 100.0);
        m_cpuPercent = static_cast<int>(percent);
        append(m_cpuHistory, m_cpuPercent);
        Q_EMIT processorChanged();
    }

    if (const auto memory = readMemory()) {
        m_memoryUsedBytes = memory->used;
        m_memoryTotalBytes = memory->total;
        m_memoryPercent = percentOf(memory->used, memory->total);
        append(m_memoryHistory, m_memoryPercent);
        Q_EMIT memoryChanged();
    }

    if (const auto disk = readDisk()) {
        bool changed = assign(m_diskUsedBytes, disk->used);
        changed |= assign(m_diskTotalBytes, disk->total);
        changed |= assign(m_diskPercent, percentOf(disk->used, disk->percentBase));
        if (changed)
            Q_EMIT diskChanged();
    }

    readBattery();

    m_fanReadings = m_sources.fans.readFans();
    Q_EMIT fanReadingsChanged();

    const ThermalAndPowerReading thermals = m_sources.fans.readThermalsAndPower();
    bool sensors = assign(m_cpuTemperatureCelsius, thermals.cpuTemperatureCelsius);
    sensors |= assign(m_batteryTemperatureCelsius, thermals.batteryTemperatureCelsius);
    sensors |= assign(m_systemPowerWatts, thermals.systemPowerWatts);
    sensors |= assign(m_chargerPowerWatts, thermals.chargerPowerWatts);
    sensors |= assign(m_listedTemperatures, thermals.listedTemperatures);

    const BatteryHardwareReading battery = PowerSupplySource(m_sources.powerSupplyRoot).readBattery();
    // An unreadable cycle count keeps the last known one; the other counters follow the reading.
    if (battery.cycles)
        sensors |= assign(m_batteryCycleCount, battery.cycles);
    sensors |= assign(m_batteryVoltageMv, battery.voltageMv);
    sensors |= assign(m_batteryAmperageMa, battery.amperageMa);
    sensors |= assign(m_batteryLivePowerWatts, battery.watts);
    if (sensors)
        Q_EMIT sensorsChanged();

    const bool expectedFanless =
        m_fanReadings.isEmpty() && m_hardwareProfile.modelIdentifier.contains(QLatin1String("Air"));
    if (m_hardwareProfile.isFanless != expectedFanless) {
        m_hardwareProfile = HardwareProfileReader::readHardwareProfile(m_sources.hardware, m_fanReadings.size());
        Q_EMIT hardwareProfileChanged();
    }

    if (assign(m_thermalState, std::optional<int>(m_sources.host.thermalState())))
        Q_EMIT thermalChanged();
}

std::optional<double> SystemMonitorStore::readCPULoad()
{
    const auto ticks = m_sources.host.cpuTicks();
    if (!ticks)
        return std::nullopt;
    const auto previous = m_previousCPUTicks;
    m_previousCPUTicks = ticks;
    if (!previous)
        return std::nullopt;
    // Unsigned arithmetic wraps, as the counters do.
    HostStatistics::CPUTicks delta;
    quint64 total = 0;
    for (std::size_t i = 0; i < delta.size(); ++i) {
        delta[i] = (*ticks)[i] - (*previous)[i];
        total += delta[i];
    }
    if (total == 0)
        return 0.0;
    // Order: user, system, idle, nice; idle is the only part left out.
    const quint64 busy = delta[0] + delta[1] + delta[3];
    return static_cast<double>(busy) / static_cast<double>(total);
}

std::optional<SystemMonitorStore::ByteUsage> SystemMonitorStore::readMemory()
{
    const auto used = m_sources.host.usedMemoryBytes();
    if (!used)
        return std::nullopt;
    const quint64 total = m_sources.host.physicalMemoryBytes();
    return ByteUsage{std::min(*used, total), total, total};
}

std::optional<SystemMonitorStore::ByteUsage> SystemMonitorStore::readDisk()
{
    const auto volume = m_sources.host.rootVolume();
    if (!volume || volume->size == 0)
        return std::nullopt;
    // As df: used counts the blocks taken, and the share is of what users can reach, so the
    // blocks reserved for root count neither as used nor as room.
    const quint64 used = volume->size - std::min(volume->free, volume->size);
    return ByteUsage{used, volume->size, used + std::min(volume->available, volume->size - used)};
}

void SystemMonitorStore::append(QList<double> &history, double value)
{
    history.append(value);
    while (history.size() > historyLength)
        history.removeFirst();
}

// Battery and power sources

void SystemMonitorStore::startPowerSourceMonitoring()
{
    if (m_powerSourceNotificationInstalled)
        return;
    if (!m_sources.power.startChangeNotifications())
        return;
    m_powerSourceNotificationInstalled = true;
    // A change is read on a later turn, never inside the notification.
    connect(&m_sources.power, &PowerSourceReader::powerSourcesChanged, this,
            [this] { post(Duration::zero(), [this] { readBattery(); }); });
}

void SystemMonitorStore::takeNoBattery()
{
    bool changed = assign(m_batteryPercent, std::optional<int>());
    changed |= assign(m_batteryIsCharging, false);
    changed |= assign(m_powerSourceKind, PowerSourceKind::noBattery);
    changed |= assign(m_otherPowerSourceName, QString());
    changed |= assign(m_batteryHealthState, BatteryHealthState::noBattery);
    changed |= assign(m_designCapacityPercent, std::optional<qint64>());
    changed |= assign(m_batteryMinutesLeft, std::optional<qint64>());
    if (changed)
        Q_EMIT batteryChanged();
}

void SystemMonitorStore::readBattery()
{
    const QList<QVariantMap> sources = m_sources.power.powerSources();
    if (sources.isEmpty())
        return takeNoBattery();
    const QVariantMap &description = sources.first();
    const auto current = wholeNumber(description.value(QStringLiteral("Current Capacity")));
    const auto maximum = wholeNumber(description.value(QStringLiteral("Max Capacity")));
    if (!current || !maximum || *maximum < 1)
        return takeNoBattery();

    const int percent = static_cast<int>(std::clamp<qint64>(*current * 100 / *maximum, 0, 100));
    const QVariant chargingValue = description.value(QStringLiteral("Is Charging"));
    const bool charging = chargingValue.typeId() == QMetaType::Bool && chargingValue.toBool();
    const auto state = text(description.value(QStringLiteral("Power Source State")));
    PowerSourceKind source = PowerSourceKind::other;
    if (!state)
        source = PowerSourceKind::unreported;
    else if (*state == QLatin1String("AC Power"))
        source = PowerSourceKind::powerAdapter;
    else if (*state == QLatin1String("Battery Power"))
        source = PowerSourceKind::battery;

    bool changed = assign(m_batteryPercent, std::optional<int>(percent));
    changed |= assign(m_batteryIsCharging, charging);
    changed |= assign(m_powerSourceKind, source);
    changed |= assign(m_otherPowerSourceName, source == PowerSourceKind::other ? *state : QString());

    const bool wasConnected = m_isChargerConnected;
    const bool connected = source == PowerSourceKind::powerAdapter || charging;
    if (assign(m_isChargerConnected, connected))
        Q_EMIT isChargerConnectedChanged();
    if (connected && !wasConnected) {
        setJustPluggedIn(true);
        // Each connection clears the flag 4 seconds later; an earlier clearing is not cancelled.
        post(plugInPulse, [this] { setJustPluggedIn(false); });
    }

    const auto health = text(description.value(QStringLiteral("BatteryHealth")));
    BatteryHealthState healthState = BatteryHealthState::unreported;
    if (health == QLatin1String("Good"))
        healthState = BatteryHealthState::good;
    else if (health == QLatin1String("Fair"))
        healthState = BatteryHealthState::fair;
    else if (health == QLatin1String("Poor"))
        healthState = BatteryHealthState::poor;
    changed |= assign(m_batteryHealthState, healthState);

    const auto design = truncatedNumber(description.value(QStringLiteral("DesignCapacity")));
    std::optional<qint64> designPercent;
    if (design && *design > 0)
        designPercent = static_cast<qint64>(
            std::round(static_cast<double>(*maximum) / static_cast<double>(*design) * 100.0));
    changed |= assign(m_designCapacityPercent, designPercent);

    // An estimate under a minute, like -1 while the system recalculates, is no estimate.
    std::optional<qint64> minutesLeft;
    if (charging || source == PowerSourceKind::battery) {
        const QString key = charging ? QStringLiteral("Time to Full Charge") : QStringLiteral("Time to Empty");
        if (const auto minutes = truncatedNumber(description.value(key)); minutes && *minutes >= 1)
            minutesLeft = minutes;
    }
    changed |= assign(m_batteryMinutesLeft, minutesLeft);
    if (changed)
        Q_EMIT batteryChanged();
}

void SystemMonitorStore::setJustPluggedIn(bool value)
{
    if (assign(m_justPluggedIn, value))
        Q_EMIT justPluggedInChanged();
}

QVariant SystemMonitorStore::batteryPercentValue() const { return optionalValue(m_batteryPercent); }
QVariant SystemMonitorStore::cpuTemperatureValue() const { return optionalValue(m_cpuTemperatureCelsius); }
QVariant SystemMonitorStore::batteryTemperatureValue() const { return optionalValue(m_batteryTemperatureCelsius); }
QVariant SystemMonitorStore::systemPowerValue() const { return optionalValue(m_systemPowerWatts); }
QVariant SystemMonitorStore::chargerPowerValue() const { return optionalValue(m_chargerPowerWatts); }
QVariant SystemMonitorStore::batteryCycleCountValue() const { return optionalValue(m_batteryCycleCount); }
QVariant SystemMonitorStore::batteryVoltageValue() const { return optionalValue(m_batteryVoltageMv); }
QVariant SystemMonitorStore::batteryAmperageValue() const { return optionalValue(m_batteryAmperageMa); }
QVariant SystemMonitorStore::batteryLivePowerValue() const { return optionalValue(m_batteryLivePowerWatts); }

QVariantList SystemMonitorStore::fanReadingsValue() const
{
    QVariantList list;
    for (const FanRPMReading &fan : m_fanReadings)
        list.append(QVariant::fromValue(fan));
    return list;
}

void SystemMonitorStore::setUseFahrenheit(bool value)
{
    if (assign(m_useFahrenheit, value))
        Q_EMIT useFahrenheitChanged();
}
