#include "HwmonFanSource.h"

#include "FanSpeedLimits.h"
#include "HwmonFiles.h"
#include "HwmonSensors.h"
#include "HwmonTree.h"

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace {

std::optional<int> toInt(std::optional<long long> value)
{
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

QString positionalName(int index, int count)
{
    if (count == 1)
        return QStringLiteral("Main Fan");
    if (count == 2)
        return index == 0 ? QStringLiteral("Left Fan") : QStringLiteral("Right Fan");
    return QStringLiteral("Fan %1").arg(index + 1);
}

std::optional<FanRPMReading> readFan(HwmonFiles &files, const HwmonTree::Fan &fan, int index, int count)
{
    const auto actual = files.readWholeNumber(fan.file("input"));
    if (!actual || *actual < 0 || static_cast<double>(*actual) >= FanSpeedLimits::maximumPlausible)
        return std::nullopt;
    FanRPMReading reading;
    reading.index = index;
    // The driver's own label, where it gives one, names the fan better than its position.
    const QString label = QString::fromStdString(files.read(fan.file("label")).value_or(std::string())).trimmed();
    reading.name = label.isEmpty() ? positionalName(index, count) : label;
    reading.rpm = static_cast<int>(*actual);
    // Super I/O chips keep an alarm threshold in fanN_min, which is no speed of the fan.
    if (fan.minimumIsFloor())
        reading.minRPM = toInt(files.readWholeNumber(fan.file("min"))).value_or(0);
    reading.maxRPM = toInt(files.readWholeNumber(fan.file("max"))).value_or(0);
    // applesmc names the speed it is told fanN_output; the others fanN_target.
    auto target = files.readWholeNumber(fan.file("target"));
    if (!target)
        target = files.readWholeNumber(fan.file("output"));
    reading.targetRPM = toInt(target).value_or(reading.rpm);
    return reading;
}

// Kernel units: millidegrees Celsius and microwatts.
std::optional<double> celsius(HwmonFiles &files, const HwmonSensors::Sensor &sensor)
{
    const auto value = files.readWholeNumber(sensor.input);
    return value ? std::optional<double>(static_cast<double>(*value) / 1e3) : std::nullopt;
}

std::optional<double> watts(HwmonFiles &files, const HwmonSensors::Sensor &sensor)
{
    const auto value = files.readWholeNumber(sensor.input);
    return value ? std::optional<double>(static_cast<double>(*value) / 1e6) : std::nullopt;
}

const HwmonSensors::Sensor *labelled(const std::vector<HwmonSensors::Sensor> &sensors, std::string_view label)
{
    const auto found = std::find_if(sensors.begin(), sensors.end(),
                                    [label](const HwmonSensors::Sensor &sensor) { return sensor.label == label; });
    return found == sensors.end() ? nullptr : &*found;
}

template<std::size_t N>
bool anyLabelled(const std::vector<HwmonSensors::Sensor> &sensors, const std::string_view (&labels)[N])
{
    return std::any_of(std::begin(labels), std::end(labels),
                       [&sensors](std::string_view label) { return labelled(sensors, label) != nullptr; });
}

bool contains(std::string text, std::string_view word)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.find(word) != std::string::npos;
}

// The power sensor labelled with the Apple drivers' label, else the first whose label names it.
std::optional<double> power(HwmonFiles &files, const HwmonSensors &sensors, std::string_view appleLabel,
                            std::initializer_list<std::string_view> words)
{
    const HwmonSensors::Sensor *sensor = labelled(sensors.powers(), appleLabel);
    for (const HwmonSensors::Sensor &candidate : sensors.powers()) {
        if (sensor)
            break;
        if (std::any_of(words.begin(), words.end(), [&candidate](std::string_view word) { return contains(candidate.label, word); }))
            sensor = &candidate;
    }
    const auto value = sensor ? watts(files, *sensor) : std::nullopt;
    if (value && *value > 0.0 && *value < 300.0)
        return value;
    return std::nullopt;
}

// Every readable sensor under the name the tree gives it.
QList<ListedTemperature> listed(HwmonFiles &files, const HwmonSensors &sensors)
{
    QList<ListedTemperature> list;
    const auto read = [&files](const HwmonSensors::Sensor &sensor) { return celsius(files, sensor); };
    for (auto &[name, value] : sensors.namedTemperatures(read))
        list.append({QString::fromStdString(name).trimmed(), value});
    return list;
}

} // namespace

HwmonFanSource::HwmonFanSource(fs::path root)
    : m_root(root)
    , m_files(std::make_unique<KernelHwmonFiles>(std::move(root)))
{
}

HwmonFanSource::~HwmonFanSource() = default;

HwmonFanSource &HwmonFanSource::system()
{
    static HwmonFanSource source("/");
    return source;
}

QList<FanRPMReading> HwmonFanSource::readFans()
{
    const auto tree = HwmonTree::scan(m_root, *m_files);
    if (!tree)
        return {};
    const int count = static_cast<int>(std::min<std::size_t>(tree->fans().size(), maximumFans));
    QList<FanRPMReading> fans;
    for (int index = 0; index < count; ++index)
        if (const auto fan = readFan(*m_files, tree->fans()[static_cast<std::size_t>(index)], index, count))
            fans.append(*fan);
    return fans;
}

ThermalAndPowerReading HwmonFanSource::readThermalsAndPower()
{
    ThermalAndPowerReading reading;
    const auto tree = HwmonTree::scan(m_root, *m_files);
    if (!tree)
        return reading;
    const HwmonSensors sensors = HwmonSensors::find(*tree, *m_files);
    const std::vector<HwmonSensors::Sensor> &temperatures = sensors.temperatures();

    // The Apple drivers' processor sensors, averaged; elsewhere the one sensor that best stands
    // for the processor.
    std::vector<const HwmonSensors::Sensor *> processor;
    if (anyLabelled(temperatures, HwmonSensors::processorLabels)) {
        for (const std::string_view label : HwmonSensors::processorLabels)
            if (const HwmonSensors::Sensor *sensor = labelled(temperatures, label))
                processor.push_back(sensor);
    } else if (const auto sensor = sensors.processorSensor()) {
        processor.push_back(&temperatures[*sensor]);
    }
    double sum = 0.0;
    int counted = 0;
    for (const HwmonSensors::Sensor *sensor : processor) {
        const auto value = celsius(*m_files, *sensor);
        if (value && *value > 15.0 && *value < 125.0) {
            sum += *value;
            ++counted;
        }
    }
    if (counted > 0)
        reading.cpuTemperatureCelsius = sum / counted;

    // The first plausible battery sensor in the Apple drivers' order, else the battery chip's.
    std::vector<const HwmonSensors::Sensor *> battery;
    if (anyLabelled(temperatures, HwmonSensors::batteryLabels)) {
        for (const std::string_view label : HwmonSensors::batteryLabels)
            if (const HwmonSensors::Sensor *sensor = labelled(temperatures, label))
                battery.push_back(sensor);
    } else if (const auto sensor = sensors.batterySensor()) {
        battery.push_back(&temperatures[*sensor]);
    }
    for (const HwmonSensors::Sensor *sensor : battery) {
        const auto value = celsius(*m_files, *sensor);
        if (value && *value > 10.0 && *value < 85.0) {
            reading.batteryTemperatureCelsius = value;
            break;
        }
    }

    reading.systemPowerWatts = power(*m_files, sensors, HwmonSensors::systemPowerLabel, {"system", "total"});
    reading.chargerPowerWatts = power(*m_files, sensors, HwmonSensors::chargerPowerLabel, {"charger", "adapter", "ac in"});
    reading.listedTemperatures = listed(*m_files, sensors);
    return reading;
}
