#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HwmonFiles;

// The kernel's hardware monitors under <root>/sys/class/hwmon, laid out as its sysfs interface
// documents them: their chips and fans, in plain C++, so the fan tool links it as well as the
// application. The application also finds the chips' sensors (HwmonSensors, in the application's
// System library); the fan tool writes the fan controls named here.
class HwmonTree {
public:
    // How a fan's speed is set, by driver.
    enum class Control {
        none,                // nothing writable: the driver only reports
        appleSMCManual,      // applesmc: fanN_manual 0/1 and fanN_output in RPM
        appleSiliconTarget,  // macsmc_hwmon: fanN_target in RPM forces the fan, 0 gives it back
        pwm,                 // pwmN_enable 1 manual (every driver's number for it), pwmN duty 0-255
    };

    struct Chip {
        std::filesystem::path folder;  // the chip's attribute folder, free of links
        std::string driver;            // its `name`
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

    // Nothing when the root has no hwmon class folder at all. Chips' folders are resolved once to
    // their place below the root, free of links; a chip whose folder leads elsewhere is left out.
    // Attributes are read through `files`.
    static std::optional<HwmonTree> scan(const std::filesystem::path &root, HwmonFiles &files);

    const std::vector<Chip> &chips() const { return m_chips; }
    const std::vector<Fan> &fans() const { return m_fans; }

    // "fan3_input" with prefix "fan" and suffix "_input" gives 3; nothing for another name.
    static std::optional<int> channelOf(const std::string &name, std::string_view prefix, std::string_view suffix);

    // Whether the file exists and its mode lets its owner write it: a control the driver offers.
    static bool offersWrite(const std::filesystem::path &file);

private:
    void addChip(const std::filesystem::path &folder, const std::string &driver, HwmonFiles &files);

    std::vector<Chip> m_chips;
    std::vector<Fan> m_fans;
};
