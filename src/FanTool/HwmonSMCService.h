#pragma once

#include "SMCConnection.h"

#include <filesystem>
#include <string>

// The controller as the kernel's hardware monitors present it: every exchange is answered from
// the files that HwmonTree maps the key to, and writes go to the fan's own control files only.
// Opening scans the tree; a root without hwmon folders cannot be opened.
class HwmonSMCService final : public SMCService {
public:
    // `root` stands for "/": the tree read is <root>/sys/class/hwmon.
    explicit HwmonSMCService(std::filesystem::path root = "/");
    std::unique_ptr<SMCConnection> open() override;
    // The kernel's own tree under /sys.
    static HwmonSMCService &system();

    // A fan whose maximum is unknown and whose duty alone sets its speed is assumed to reach this
    // at full duty, as the fan tool assumes for unknown maximums.
    static constexpr double assumedFullSpeed = 6000.0;

private:
    std::filesystem::path m_root;
};
