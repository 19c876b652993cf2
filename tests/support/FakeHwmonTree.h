#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

// Hardware-monitor trees laid out as the kernel's sysfs interface documents them, under a
// folder that stands for "/": <root>/sys/class/hwmon/hwmonN, each holding its attributes (or,
// for older drivers such as applesmc, a `device` link to the folder that holds them).
// Attribute values are in the kernel's units: RPM, millidegrees Celsius, microwatts.
class FakeHwmonTree {
public:
    enum class Layout { appleSMC, appleSilicon, pwmMainboard, readOnlyLaptop, noFans, noHwmon };

    explicit FakeHwmonTree(std::filesystem::path root) : m_root(std::move(root)) {}
    // The fan tool's record of the fans it changed lies beside the tree (`<root>.state`, where an
    // unprivileged run can write it), outside the temporary folder that holds the tree.
    ~FakeHwmonTree()
    {
        std::error_code ignored;
        std::filesystem::remove(m_root.string() + ".state", ignored);
    }
    FakeHwmonTree(const FakeHwmonTree &) = delete;
    FakeHwmonTree &operator=(const FakeHwmonTree &) = delete;

    const std::filesystem::path &root() const { return m_root; }

    // A chip whose attributes sit in its own hwmonN folder.
    std::filesystem::path addChip(int number, const std::string &name)
    {
        const auto folder = m_root / "sys/class/hwmon" / ("hwmon" + std::to_string(number));
        std::filesystem::create_directories(folder);
        set(folder, "name", name);
        return folder;
    }

    // A chip of the older kind: the class entry is a link into the device tree, and the attributes
    // (name included) are in the device's own folder, reached through hwmonN/device.
    std::filesystem::path addDeviceChip(int number, const std::string &name, const std::string &device)
    {
        const std::string entry = "hwmon" + std::to_string(number);
        const auto deviceFolder = m_root / "sys/devices/platform" / device;
        const auto hwmonFolder = deviceFolder / "hwmon" / entry;
        std::filesystem::create_directories(hwmonFolder);
        std::filesystem::create_directories(m_root / "sys/class/hwmon");
        std::filesystem::create_directory_symlink("../../devices/platform/" + device + "/hwmon/" + entry,
                                                  m_root / "sys/class/hwmon" / entry);
        std::filesystem::create_directory_symlink("../../../" + device, hwmonFolder / "device");
        set(deviceFolder, "name", name);
        return deviceFolder;
    }

    // Read-only unless `writable`, as the driver registers the attribute.
    static void set(const std::filesystem::path &folder, const std::string &file, const std::string &value,
                    bool writable = false)
    {
        const auto path = folder / file;
        std::filesystem::remove(path);
        std::ofstream(path) << value << '\n';
        using std::filesystem::perms;
        std::filesystem::permissions(path, writable ? perms::owner_read | perms::owner_write | perms::group_read | perms::others_read
                                                    : perms::owner_read | perms::group_read | perms::others_read);
    }

    static std::string read(const std::filesystem::path &file)
    {
        std::ifstream stream(file);
        std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    // Every regular file and link under the root, by path relative to it: contents for files,
    // "-> target" for links. Two snapshots tell exactly which files a run changed or created.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        if (!std::filesystem::exists(m_root))
            return files;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(m_root)) {
            const std::string relative = std::filesystem::relative(entry.path(), m_root).string();
            if (entry.is_symlink())
                files[relative] = "-> " + std::filesystem::read_symlink(entry.path()).string();
            else if (entry.is_regular_file())
                files[relative] = read(entry.path());
        }
        return files;
    }

    void build(Layout layout)
    {
        switch (layout) {
        case Layout::appleSMC: {
            const auto core = addChip(0, "coretemp");
            set(core, "temp1_label", "Package id 0");
            set(core, "temp1_input", "61000");
            // The controller's own keys label its temperatures.
            const auto smc = addDeviceChip(1, "applesmc", "applesmc.768");
            fan(smc, 1, "Left side", 2000, 1200, 6200);
            set(smc, "fan1_manual", "0", true);
            set(smc, "fan1_output", "1200", true);
            fan(smc, 2, "Right side", 2100, 1300, 6500);
            set(smc, "fan2_manual", "0", true);
            set(smc, "fan2_output", "1300", true);
            temperature(smc, 1, "TC0P", 55000);
            temperature(smc, 2, "TC0D", 57000);
            temperature(smc, 3, "TB0T", 85000);  // implausible: the next battery key is tried
            temperature(smc, 4, "TB1T", 31500);
            temperature(smc, 5, "TA0P", 28000);
            break;
        }
        case Layout::appleSilicon: {
            const auto smc = addChip(0, "macsmc_hwmon");
            fan(smc, 1, "Fan", 2300, 1000, 4900);
            set(smc, "fan1_target", "2300", true);
            temperature(smc, 1, "CPU P-Core Temp", 48000);
            temperature(smc, 2, "NAND Flash Temp", 35000);
            power(smc, 1, "Total System Power", 12500000);
            power(smc, 2, "AC Input Power", 30250000);
            break;
        }
        case Layout::pwmMainboard: {
            const auto cpu = addChip(0, "k10temp");
            temperature(cpu, 1, "Tctl", 66000);
            temperature(cpu, 3, "Tccd1", 58000);
            const auto board = addChip(1, "nct6775");
            // A fan on automatic control whose duty alone sets its speed, no maximum reported.
            set(board, "fan1_input", "900");
            set(board, "pwm1", "128", true);
            set(board, "pwm1_enable", "5", true);
            // Super I/O chips keep an alarm threshold here, not a floor for the fan.
            set(board, "fan1_min", "300", true);
            // A fan with a maximum and a speed target the chip holds by itself.
            set(board, "fan2_input", "1400");
            set(board, "fan2_max", "2800");
            set(board, "fan2_target", "1400", true);
            set(board, "pwm2", "200", true);
            set(board, "pwm2_enable", "2", true);
            // A header that only counts.
            set(board, "fan3_input", "0");
            // A header the chip was told to ignore.
            set(board, "fan4_input", "0");
            set(board, "fan4_enable", "0");
            temperature(board, 1, "SYSTIN", 34000);
            break;
        }
        case Layout::readOnlyLaptop: {
            const auto laptop = addChip(0, "thinkpad");
            set(laptop, "fan1_input", "2900");
            // Without the driver's fan_control option its controls are read-only.
            set(laptop, "pwm1", "128");
            set(laptop, "pwm1_enable", "2");
            set(laptop, "temp1_input", "47000");
            const auto core = addChip(1, "coretemp");
            temperature(core, 1, "Package id 0", 52000);
            temperature(core, 2, "Core 0", 50000);
            const auto battery = addChip(2, "BAT0");
            set(battery, "temp1_input", "30000");
            break;
        }
        case Layout::noFans: {
            const auto zone = addChip(0, "acpitz");
            set(zone, "temp1_input", "40000");
            break;
        }
        case Layout::noHwmon:
            std::filesystem::create_directories(m_root / "sys");
            break;
        }
    }

private:
    static void fan(const std::filesystem::path &folder, int n, const std::string &label, int input, int minimum, int maximum)
    {
        const std::string base = "fan" + std::to_string(n);
        set(folder, base + "_label", label);
        set(folder, base + "_input", std::to_string(input));
        set(folder, base + "_min", std::to_string(minimum));
        set(folder, base + "_max", std::to_string(maximum));
    }
    static void temperature(const std::filesystem::path &folder, int n, const std::string &label, int millidegrees)
    {
        const std::string base = "temp" + std::to_string(n);
        set(folder, base + "_label", label);
        set(folder, base + "_input", std::to_string(millidegrees));
    }
    static void power(const std::filesystem::path &folder, int n, const std::string &label, long long microwatts)
    {
        const std::string base = "power" + std::to_string(n);
        set(folder, base + "_label", label);
        set(folder, base + "_input", std::to_string(microwatts));
    }

    std::filesystem::path m_root;
};
