#include "HwmonTree.h"

#include "HwmonFiles.h"

#include <algorithm>
#include <cctype>
#include <map>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

bool present(const fs::path &file)
{
    std::error_code error;
    return fs::exists(file, error);
}

} // namespace

std::optional<int> HwmonTree::channelOf(const std::string &name, std::string_view prefix, std::string_view suffix)
{
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.empty() || digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
        return std::nullopt;
    return std::stoi(digits);
}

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

std::optional<HwmonTree> HwmonTree::scan(const fs::path &root, HwmonFiles &files)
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
        // The class entries are links into the device tree: attributes are later opened part by
        // part without following links, so the folder must be found below the root.
        folder = fs::canonical(folder, error);
        if (error)
            continue;
        const fs::path inside = folder.lexically_relative(base);
        if (inside.empty() || *inside.begin() == "..")
            continue;
        tree.addChip(folder, files.read(folder / "name").value_or(std::string()), files);
    }
    return tree;
}

void HwmonTree::addChip(const fs::path &folder, const std::string &driver, HwmonFiles &files)
{
    m_chips.push_back({folder, driver});
    std::vector<int> fans;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error))
        if (const auto channel = channelOf(entry.path().filename().string(), "fan", "_input"))
            fans.push_back(*channel);
    std::sort(fans.begin(), fans.end());

    for (const int channel : fans) {
        Fan fan;
        fan.folder = folder;
        fan.channel = channel;
        fan.driver = driver;
        if (files.read(fan.file("enable")) == "0")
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
}
