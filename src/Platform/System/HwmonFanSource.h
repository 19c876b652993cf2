#pragma once

#include "FanSensorSource.h"

#include <filesystem>

// The fans, temperatures and power sensors of the kernel's hardware monitors under
// <root>/sys/class/hwmon, found as HwmonTree finds them (the fan tool's own discovery). The tree
// is scanned on every reading, so chips that come and go are followed.
class HwmonFanSource final : public FanSensorSource {
public:
    static constexpr int maximumFans = 8;

    // `root` stands for "/" (tests give a fake tree's folder).
    explicit HwmonFanSource(std::filesystem::path root = "/");
    // The kernel's own tree.
    static HwmonFanSource &system();

    QList<FanRPMReading> readFans() override;
    ThermalAndPowerReading readThermalsAndPower() override;

private:
    std::filesystem::path m_root;
};
