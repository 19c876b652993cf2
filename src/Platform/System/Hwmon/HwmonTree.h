#pragma once

#include <filesystem>
#include <functional>
#include <utility>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The kernel's hardware monitors under <root>/sys/class/hwmon, laid out as its sysfs interface
// documents them: plain C++, so the fan tool links it as well as the application. The application
// reads through it; the fan tool also writes the fan controls it names.
class HwmonTree {
public:
    // One attribute file's text without surrounding white space; none when it cannot be read.
    // Attribute files are short: a label longer than 256 bytes is cut.
    static std::optional<std::string> readAttribute(const std::filesystem::path &file);
    // The attribute as a whole number; nothing for an unreadable, empty or partly numeric file.
    static std::optional<long long> readIntegerAttribute(const std::filesystem::path &file);

    // How a fan's speed is set, by driver.
    enum class Control {
        none,                // nothing writable: the driver only reports
        appleSMCManual,      // applesmc: fanN_manual 0/1 and fanN_output in RPM
        appleSiliconTarget,  // macsmc_hwmon: fanN_target in RPM forces the fan, 0 gives it back
        pwm,                 // pwmN_enable 1 manual (every driver's number for it), pwmN duty 0-255
    };

    struct Fan {
        std::filesystem::path folder;  // the chip's attribute folder
        int channel = 1;               // N of fanN_*
        std::string driver;
        Control control = Control::none;
        std::filesystem::path file(std::string_view attribute) const;  // fanN_<attribute>
        std::filesystem::path pwmFile(std::string_view suffix = {}) const;  // pwmN or pwmN_<suffix>
        // The files the tool changes to control the fan, its mode first; empty without control.
        std::vector<std::filesystem::path> controls() const;
        // Whether fanN_min is the controller's own lowest speed. Super I/O chips (nct6775, it87
        // and the like) keep an alarm threshold there, no floor for the fan.
        bool minimumIsFloor() const;
    };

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

    // Nothing when the root has no hwmon class folder at all. Chips' folders are resolved once to
    // their place below the root, free of links; a chip whose folder leads elsewhere is left out.
    static std::optional<HwmonTree> scan(const std::filesystem::path &root);

    const std::vector<Fan> &fans() const { return m_fans; }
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

    // Whether the file exists and its mode lets its owner write it: a control the driver offers.
    static bool offersWrite(const std::filesystem::path &file);

private:
    void addChip(const std::filesystem::path &folder, const std::string &driver);

    std::vector<Fan> m_fans;
    std::vector<Sensor> m_temperatures;
    std::vector<Sensor> m_powers;
};
