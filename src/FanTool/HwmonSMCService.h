#pragma once

#include "FanSpeedLimits.h"
#include "SMCConnection.h"

#include <filesystem>
#include <memory>
#include <string>

class HwmonControlFiles;

// The controller as the kernel's hardware monitors present it: every exchange is answered from
// the files that HwmonKeyMap maps the key to, and writes go to the fan's own control files only.
// Opening scans the tree; a root without hwmon folders cannot be opened.
class HwmonSMCService final : public SMCService {
public:
    // `root` stands for "/": the tree read is <root>/sys/class/hwmon. `stateFile` keeps what the
    // fans' controls held before the tool first changed them (FanStateRecord); without one the
    // connection changes nothing. `files` reads and writes the controls: the kernel's files
    // below the root, opened without following links, unless a test gives a model of a driver.
    explicit HwmonSMCService(std::filesystem::path root = "/", std::filesystem::path stateFile = {},
                             std::shared_ptr<HwmonControlFiles> files = nullptr);
    std::unique_ptr<SMCConnection> open() override;
    // The kernel's own tree under /sys.
    static HwmonSMCService &system();

    // A fan whose maximum is unknown and whose duty alone sets its speed is assumed to reach this
    // at full duty, as the fan tool assumes for unknown maximums.
    static constexpr double assumedFullSpeed = FanSpeedLimits::toolMaximum;

private:
    std::filesystem::path m_root;
    std::filesystem::path m_stateFile;
    std::shared_ptr<HwmonControlFiles> m_files;
};
