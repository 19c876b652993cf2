#include "HwmonTree.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cctype>
#include <fstream>
#include <map>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string trimmed(std::string text)
{
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
    return text;
}

std::string lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

std::optional<std::string> HwmonTree::readAttribute(const fs::path &file)
{
    std::ifstream stream(file);
    if (!stream)
        return std::nullopt;
    std::string text(256, '\0');
    stream.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(stream.gcount()));
    return trimmed(text);
}

std::optional<long long> HwmonTree::readIntegerAttribute(const fs::path &file)
{
    const auto text = readAttribute(file);
    if (!text || text->empty())
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text->c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    return value;
}

namespace {

bool present(const fs::path &file)
{
    std::error_code error;
    return fs::exists(file, error);
}

// "fan3_input" with prefix "fan" and suffix "_input" gives 3.
std::optional<int> channelOf(const std::string &name, std::string_view prefix, std::string_view suffix)
{
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.empty() || digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
        return std::nullopt;
    return std::stoi(digits);
}

bool contains(const std::string &text, std::string_view word)
{
    return text.find(word) != std::string::npos;
}

} // namespace

fs::path HwmonTree::Fan::file(std::string_view attribute) const
{
    return folder / ("fan" + std::to_string(channel) + "_" + std::string(attribute));
}

fs::path HwmonTree::Fan::pwmFile(std::string_view suffix) const
{
    std::string name = "pwm" + std::to_string(channel);
    if (!suffix.empty())
        name += "_" + std::string(suffix);
    return folder / name;
}

std::vector<fs::path> HwmonTree::Fan::controls() const
{
    switch (control) {
    case Control::appleSMCManual:
        return {file("manual"), file("output")};
    case Control::appleSiliconTarget:
        return {file("target")};
    case Control::pwm:
        return {pwmFile("enable"), pwmFile()};
    case Control::none:
        break;
    }
    return {};
}

bool HwmonTree::Fan::minimumIsFloor() const
{
    // applesmc and the Apple-silicon driver pass the controller's own limits through, and
    // dell-smm reports the fan's nominal speed at its lowest state.
    return driver == "applesmc" || driver == "macsmc_hwmon" || driver == "dell_smm";
}

bool HwmonTree::offersWrite(const fs::path &file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

std::optional<HwmonTree> HwmonTree::scan(const fs::path &root)
{
    std::error_code error;
    fs::path base = fs::weakly_canonical(root, error);
    if (error)
        base = root;
    const fs::path classFolder = base / "sys" / "class" / "hwmon";
    if (!fs::is_directory(classFolder, error))
        return std::nullopt;

    // hwmon2 before hwmon10: the kernel's numbering, not the names' order.
    std::map<int, fs::path> chips;
    for (const fs::directory_entry &entry : fs::directory_iterator(classFolder, error)) {
        if (const auto number = channelOf(entry.path().filename().string() + "_", "hwmon", "_"))
            chips.emplace(*number, entry.path());
    }

    HwmonTree tree;
    for (const auto &[number, chip] : chips) {
        // Older drivers keep their attributes, name included, in the device's own folder.
        fs::path folder = chip;
        if (!present(folder / "name") && present(folder / "device" / "name"))
            folder = folder / "device";
        // The class entries are links into the device tree: writes later open the resolved
        // folder part by part and follow no link, so the folder must be found below the root.
        folder = fs::canonical(folder, error);
        if (error)
            continue;
        const fs::path inside = folder.lexically_relative(base);
        if (inside.empty() || *inside.begin() == "..")
            continue;
        tree.addChip(folder, HwmonTree::readAttribute(folder / "name").value_or(std::string()));
    }
    return tree;
}

void HwmonTree::addChip(const fs::path &folder, const std::string &driver)
{
    std::vector<int> fans;
    std::vector<int> temperatures;
    std::map<int, fs::path> powers;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (const auto channel = channelOf(name, "fan", "_input"))
            fans.push_back(*channel);
        else if (const auto channel = channelOf(name, "temp", "_input"))
            temperatures.push_back(*channel);
        else if (const auto channel = channelOf(name, "power", "_input"))
            powers[*channel] = entry.path();
        else if (const auto channel = channelOf(name, "power", "_average"))
            powers.emplace(*channel, entry.path());  // an instant reading wins over an average
    }
    std::sort(fans.begin(), fans.end());
    std::sort(temperatures.begin(), temperatures.end());

    for (const int channel : fans) {
        Fan fan;
        fan.folder = folder;
        fan.channel = channel;
        fan.driver = driver;
        if (HwmonTree::readAttribute(fan.file("enable")) == "0")
            continue;  // a header the chip was told to ignore
        if (driver == "applesmc") {
            if (offersWrite(fan.file("manual")) && offersWrite(fan.file("output")))
                fan.control = Control::appleSMCManual;
        } else if (driver == "macsmc_hwmon") {
            if (offersWrite(fan.file("target")))
                fan.control = Control::appleSiliconTarget;
        } else if (offersWrite(fan.pwmFile("enable")) && offersWrite(fan.pwmFile())) {
            fan.control = Control::pwm;
        }
        m_fans.push_back(std::move(fan));
    }
    for (const int channel : temperatures) {
        const std::string base = "temp" + std::to_string(channel);
        m_temperatures.push_back(
            {folder / (base + "_input"), driver, HwmonTree::readAttribute(folder / (base + "_label")).value_or(std::string())});
    }
    for (const auto &[channel, input] : powers)
        m_powers.push_back({input, driver,
                            HwmonTree::readAttribute(folder / ("power" + std::to_string(channel) + "_label")).value_or(std::string())});
}

std::optional<std::size_t> HwmonTree::processorSensor() const
{
    static const char *const processorDrivers[] = {"coretemp", "k10temp", "zenpower", "cpu_thermal", "macsmc_hwmon"};
    std::optional<std::size_t> best;
    int bestRank = 4;
    for (std::size_t i = 0; i < m_temperatures.size(); ++i) {
        const std::string label = lowercase(m_temperatures[i].label);
        int rank = 4;
        if (label.rfind("package id", 0) == 0 || label == "tdie" || label == "tctl")
            rank = label == "tctl" ? 1 : 0;
        else if (contains(label, "cpu") || contains(label, "soc") || contains(label, "processor"))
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

std::optional<std::size_t> HwmonTree::batterySensor() const
{
    for (std::size_t i = 0; i < m_temperatures.size(); ++i) {
        const Sensor &sensor = m_temperatures[i];
        if (sensor.driver.rfind("BAT", 0) == 0 || contains(lowercase(sensor.label), "battery"))
            return i;
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, double>>
HwmonTree::namedTemperatures(const std::function<std::optional<double>(const Sensor &)> &read) const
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
