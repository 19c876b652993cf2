#pragma once

#include "FakeHwmonTree.h"
#include "HwmonFiles.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <sys/stat.h>

// Fan drivers as their documentation and source say they take writes, over a FakeHwmonTree:
// each write is checked and applied by the chip's rules (an accepted write changes the
// attribute's file as the driver would show it), and behaviour() says what the fan then does.
//  - nct6775 family: pwm1_enable 0 full speed (duty shows 255), 1 manual, 2 thermal cruise,
//    3 fan speed cruise (fan1_target), 4 Smart Fan III (NCT6775F only), 5 Smart Fan IV; other
//    modes EINVAL. pwm1 and fan1_target are taken in every mode, used only in 1 and 3.
//  - it87: pwm1_enable 0 full speed, 1 manual, 2 automatic; newer chips refuse a duty while
//    automatic (EBUSY).
//  - thinkpad_acpi: pwm1/pwm1_enable registered 0644 but refused with EPERM unless loaded with
//    fan_control=1; then 0 full speed, 1 manual, 2 automatic (EC); the duty is kept as a level
//    0-7 (value >> 5) and shows as level * 255 / 7, used only in manual mode.
//  - dell-smm-hwmon: pwm1_enable write-only, 1 manual, 2 the BIOS's automatic control (its
//    state at boot); pwm1 is a fan state 0-2 shown as state * 127; without fan support every
//    control write is EINVAL, a failed SMM call EIO.
//  - applesmc: fan1_manual 0/1, fan1_output the target in RPM, used while manual.
//  - macsmc_hwmon with fan_control=1: fan1_target between fan1_min and fan1_max forces the fan
//    to it, 0 gives it back, anything else EINVAL; without the option the file is read-only.
class FakeFanDrivers final : public HwmonFiles {
public:
    enum class Driver { nct6775, it87, thinkpad, dellSmm, appleSMC, appleSilicon };

    struct Options {
        bool thinkpadFanControl = false;  // thinkpad_acpi fan_control=1
        bool dellFanSupport = true;
        bool dellSMMFails = false;
        bool appleSiliconFanControl = true;  // macsmc_hwmon fan_control=1
        int mode = -1;                        // pwm1_enable at start; -1: the driver's usual one
        int duty = 128;
        int minimum = 0;                      // fan1_min when not 0
        bool readOnlyMount = false;           // /sys mounted read-only: every write EROFS, root's too
    };

    explicit FakeFanDrivers(std::filesystem::path root) : m_tree(std::move(root)) {}
    const std::filesystem::path &root() const { return m_tree.root(); }

    // One chip hwmon<number> with one fan turning 900 RPM at duty 128; its attribute folder.
    std::filesystem::path add(int number, Driver driver) { return add(number, driver, Options()); }
    std::filesystem::path add(int number, Driver driver, Options options)
    {
        using T = FakeHwmonTree;
        const char *names[] = {"nct6798", "it8688", "thinkpad", "dell_smm", "applesmc", "macsmc_hwmon"};
        const auto folder = m_tree.addChip(number, names[static_cast<int>(driver)]);
        m_drivers[folder] = {driver, options};
        T::set(folder, "fan1_input", "900");
        if (options.minimum)
            T::set(folder, "fan1_min", std::to_string(options.minimum), driver == Driver::nct6775 || driver == Driver::it87);
        switch (driver) {
        case Driver::nct6775:
        case Driver::it87:
        case Driver::thinkpad:
        case Driver::dellSmm: {
            const int mode = options.mode >= 0 ? options.mode : driver == Driver::nct6775 ? 5 : 2;
            T::set(folder, "pwm1", std::to_string(options.duty), true);
            if (driver == Driver::dellSmm) {
                T::set(folder, "pwm1_enable", "", true);
                std::filesystem::permissions(folder / "pwm1_enable", std::filesystem::perms::owner_write);
            } else {
                T::set(folder, "pwm1_enable", std::to_string(mode), true);
            }
            if (driver == Driver::nct6775)
                T::set(folder, "fan1_target", "1400", true);
            if (driver == Driver::dellSmm)
                m_dellMode[folder] = mode;
            break;
        }
        case Driver::appleSMC:
            T::set(folder, "fan1_min", "1200");
            T::set(folder, "fan1_max", "6200");
            T::set(folder, "fan1_manual", "0", true);
            T::set(folder, "fan1_output", "1200", true);
            break;
        case Driver::appleSilicon:
            T::set(folder, "fan1_min", "1000");
            T::set(folder, "fan1_max", "4900");
            T::set(folder, "fan1_target", "2300", options.appleSiliconFanControl);
            break;
        }
        return folder;
    }

    struct Behaviour {
        enum Kind { followsTemperature, fixedDuty, fixedSpeed, fullSpeed } kind = followsTemperature;
        int value = 0;  // duty 0-255 or RPM
        bool operator==(const Behaviour &) const = default;
    };
    static Behaviour follows() { return {}; }
    static Behaviour duty(int value) { return {Behaviour::fixedDuty, value}; }
    static Behaviour speed(int value) { return {Behaviour::fixedSpeed, value}; }
    static Behaviour full() { return {Behaviour::fullSpeed, 0}; }

    Behaviour behaviour(const std::filesystem::path &folder) const
    {
        const auto &[driver, options] = m_drivers.at(folder);
        const auto number = [&](const char *file) { return std::stoi(FakeHwmonTree::read(folder / file)); };
        switch (driver) {
        case Driver::nct6775:
        case Driver::it87:
        case Driver::thinkpad:
        case Driver::dellSmm: {
            const int mode = driver == Driver::dellSmm ? m_dellMode.at(folder) : number("pwm1_enable");
            if (mode == 0)
                return full();
            if (mode == 1)
                return duty(number("pwm1"));
            if (mode == 3)
                return speed(number("fan1_target"));
            return follows();
        }
        case Driver::appleSMC:
            return number("fan1_manual") ? speed(number("fan1_output")) : follows();
        case Driver::appleSilicon:
            return m_appleSiliconManual.count(folder) ? speed(number("fan1_target")) : follows();
        }
        return follows();
    }

    WriteResult write(const std::filesystem::path &file, const std::string &text) override
    {
        struct stat status {};
        if (::lstat(file.c_str(), &status) != 0)
            return {errno, 0};
        if (S_ISLNK(status.st_mode))
            return {ELOOP, 0};
        if (!(status.st_mode & S_IWUSR))
            return {EACCES, 0};
        const auto found = m_drivers.find(file.parent_path());
        if (found == m_drivers.end())
            return {EACCES, 0};
        const auto &[driver, options] = found->second;
        if (options.readOnlyMount)
            return {EROFS, 0};
        const std::string name = file.filename().string();
        char *end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || value < 0)
            return {0, EINVAL};
        const auto store = [&](const std::string &shown) {
            FakeHwmonTree::set(file.parent_path(), name, shown, true);
            return WriteResult{};
        };
        const auto folder = file.parent_path();
        switch (driver) {
        case Driver::nct6775:
            if (name == "pwm1_enable") {
                if (value > 5 || value == 4)  // Smart Fan III only on the NCT6775F itself
                    return {0, EINVAL};
                if (value == 0)
                    FakeHwmonTree::set(folder, "pwm1", "255", true);
                return store(std::to_string(value));
            }
            if (name == "pwm1")
                return store(std::to_string(std::min(value, 255L)));
            if (name == "fan1_target")
                return store(std::to_string(value));
            break;
        case Driver::it87:
            if (name == "pwm1_enable")
                return value > 2 ? WriteResult{0, EINVAL} : store(std::to_string(value));
            if (name == "pwm1") {
                if (FakeHwmonTree::read(folder / "pwm1_enable") == "2")
                    return {0, EBUSY};
                return store(std::to_string(std::min(value, 255L)));
            }
            break;
        case Driver::thinkpad:
            if (!options.thinkpadFanControl)
                return {0, EPERM};
            if (name == "pwm1_enable")
                return value > 2 ? WriteResult{0, EINVAL} : store(std::to_string(value));
            if (name == "pwm1")
                return store(std::to_string(((std::min(value, 255L) >> 5) & 7) * 255 / 7));
            break;
        case Driver::dellSmm:
            if (!options.dellFanSupport)
                return {0, EINVAL};
            if (name == "pwm1_enable") {
                if (value != 1 && value != 2)
                    return {0, EINVAL};
                m_dellMode[folder] = static_cast<int>(value);
                return {};
            }
            if (name == "pwm1") {
                if (options.dellSMMFails)
                    return {0, EIO};
                const long state = std::clamp((value + 63) / 127, 0L, 2L);
                return store(std::to_string(state * 127));
            }
            break;
        case Driver::appleSMC:
            if (name == "fan1_manual")
                return store(value ? "1" : "0");
            if (name == "fan1_output")
                return store(std::to_string(value));
            break;
        case Driver::appleSilicon:
            if (name == "fan1_target") {
                if (value == 0) {
                    m_appleSiliconManual.erase(folder);
                    return {};
                }
                if (value < std::stol(FakeHwmonTree::read(folder / "fan1_min"))
                    || value > std::stol(FakeHwmonTree::read(folder / "fan1_max")))
                    return {0, EINVAL};
                m_appleSiliconManual.insert({folder, true});
                return store(std::to_string(value));
            }
            break;
        }
        return {EACCES, 0};
    }

    std::optional<std::string> read(const std::filesystem::path &file) override
    {
        struct stat status {};
        // A write-only attribute has no show function: reading it fails.
        if (::lstat(file.c_str(), &status) != 0 || S_ISLNK(status.st_mode) || !(status.st_mode & S_IRUSR))
            return std::nullopt;
        return FakeHwmonTree::read(file);
    }

private:
    FakeHwmonTree m_tree;
    std::map<std::filesystem::path, std::pair<Driver, Options>> m_drivers;
    std::map<std::filesystem::path, int> m_dellMode;
    std::map<std::filesystem::path, bool> m_appleSiliconManual;
};
