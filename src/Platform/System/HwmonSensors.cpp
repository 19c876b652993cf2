#include "HwmonSensors.h"

#include "HwmonFiles.h"
#include "HwmonTree.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace fs = std::filesystem;

namespace {

std::string lowercaseLabel(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool labelHas(const std::string &text, std::string_view word)
{
    return text.find(word) != std::string::npos;
}

} // namespace

HwmonSensors HwmonSensors::find(const HwmonTree &tree, HwmonFiles &files)
{
    HwmonSensors sensors;
    for (const HwmonTree::Chip &chip : tree.chips()) {
        std::vector<int> temperatures;
        std::map<int, fs::path> powers;
        std::error_code error;
        for (const fs::directory_entry &entry : fs::directory_iterator(chip.folder, error)) {
            const std::string name = entry.path().filename().string();
            if (const auto channel = HwmonTree::channelOf(name, "temp", "_input"))
                temperatures.push_back(*channel);
            else if (const auto channel = HwmonTree::channelOf(name, "power", "_input"))
                powers[*channel] = entry.path();
            else if (const auto channel = HwmonTree::channelOf(name, "power", "_average"))
                powers.emplace(*channel, entry.path());  // an instant reading wins over an average
        }
        std::sort(temperatures.begin(), temperatures.end());
        for (const int channel : temperatures) {
            const std::string base = "temp" + std::to_string(channel);
            sensors.m_temperatures.push_back({chip.folder / (base + "_input"), chip.driver,
                                              files.read(chip.folder / (base + "_label")).value_or(std::string())});
        }
        for (const auto &[channel, input] : powers)
            sensors.m_powers.push_back(
                {input, chip.driver, files.read(chip.folder / ("power" + std::to_string(channel) + "_label")).value_or(std::string())});
    }
    return sensors;
}

std::optional<std::size_t> HwmonSensors::processorSensor() const
{
    static const char *const processorDrivers[] = {"coretemp", "k10temp", "zenpower", "cpu_thermal", "macsmc_hwmon"};
    std::optional<std::size_t> best;
    int bestRank = 4;
    for (std::size_t i = 0; i < m_temperatures.size(); ++i) {
        const std::string label = lowercaseLabel(m_temperatures[i].label);
        int rank = 4;
        if (label.rfind("package id", 0) == 0 || label == "tdie" || label == "tctl")
            rank = label == "tctl" ? 1 : 0;
        else if (labelHas(label, "cpu") || labelHas(label, "soc") || labelHas(label, "processor"))
            rank = 2;
        else if (std::find(std::begin(processorDrivers), std::end(processorDrivers), m_temperatures[i].driver)
                 != std::end(processorDrivers))
            rank = 3;
        if (rank < bestRank) {
            bestRank = rank;
            best = i;
        }
    }
    return best;
}

std::optional<std::size_t> HwmonSensors::batterySensor() const
{
    for (std::size_t i = 0; i < m_temperatures.size(); ++i) {
        const Sensor &sensor = m_temperatures[i];
        if (sensor.driver.rfind("BAT", 0) == 0 || labelHas(lowercaseLabel(sensor.label), "battery"))
            return i;
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, double>>
HwmonSensors::namedTemperatures(const std::function<std::optional<double>(const Sensor &)> &read) const
{
    std::map<std::string, int> uses;
    std::map<std::pair<std::string, std::string>, int> driverUses;
    for (const Sensor &sensor : m_temperatures)
        if (!sensor.label.empty()) {
            ++uses[sensor.label];
            ++driverUses[{sensor.label, sensor.driver}];
        }
    std::map<std::pair<std::string, std::string>, int> numbered;
    std::vector<std::pair<std::string, double>> list;
    for (const Sensor &sensor : m_temperatures) {
        const auto value = read(sensor);
        if (!value)
            continue;
        std::string label = sensor.label;
        if (label.empty()) {
            const std::string file = sensor.input.filename().string();
            label = sensor.driver + " " + file.substr(0, file.find('_'));
        } else if (uses[label] > 1) {
            const std::pair<std::string, std::string> key{label, sensor.driver};
            std::string suffix = sensor.driver.empty() ? std::string("sensor") : sensor.driver;
            if (driverUses[key] > 1)
                suffix += " " + std::to_string(++numbered[key]);
            label += " (" + suffix + ")";
        }
        list.emplace_back(std::move(label), *value);
    }
    return list;
}
