#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class HwmonFiles;
class HwmonTree;

// The temperature and power sensors of the hardware monitors' chips, and the names they are shown
// with. The application's alone: the fan tool links only the chips and fans (HwmonTree).
class HwmonSensors {
public:
    struct Sensor {
        std::filesystem::path input;
        std::string driver;
        std::string label;
    };

    // The labels the Apple drivers (applesmc, macsmc_hwmon) give their sensors: the controller's
    // own key names. Processor sensors in the order their readings are averaged, battery sensors
    // in the order they are tried.
    static constexpr std::string_view processorLabels[] = {"Tp01", "Tp02", "Tp05", "Tp09", "Tp0T",
                                                          "TC0P", "TC0D", "TC0E", "TC0F"};
    static constexpr std::string_view batteryLabels[] = {"TB0T", "TB1T", "TB2T"};
    static constexpr std::string_view systemPowerLabel = "PSTR";
    static constexpr std::string_view chargerPowerLabel = "PDTR";

    // The sensors of the tree's chips, in the kernel's order; labels are read through `files`.
    static HwmonSensors find(const HwmonTree &tree, HwmonFiles &files);

    const std::vector<Sensor> &temperatures() const { return m_temperatures; }
    const std::vector<Sensor> &powers() const { return m_powers; }

    // The processor's sensor: a package or die reading first, then any sensor labelled for the
    // processor, then the first of a processor driver. Nothing when no sensor qualifies.
    std::optional<std::size_t> processorSensor() const;
    // The first sensor of a battery's chip or labelled for a battery.
    std::optional<std::size_t> batterySensor() const;

    // Every temperature sensor `read` answers for (degrees Celsius), under the name it is shown
    // with: its label; two chips may give the same label (two NVMe drives' "Composite"), those
    // name their driver and are numbered in the kernel's order where the driver is the same too;
    // unlabelled sensors are named by their driver and channel, as "thinkpad temp1".
    std::vector<std::pair<std::string, double>>
    namedTemperatures(const std::function<std::optional<double>(const Sensor &)> &read) const;

private:
    std::vector<Sensor> m_temperatures;
    std::vector<Sensor> m_powers;
};
