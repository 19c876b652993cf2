#pragma once

#include "FanSensorSource.h"

#include <filesystem>
#include <memory>

class HwmonFiles;

// The fans, temperatures and power sensors of the kernel's hardware monitors under
// <root>/sys/class/hwmon: the chips and fans as HwmonTree finds them (the fan tool's own
// discovery), their sensors through HwmonSensors, every file read as the fan tool reads it
// (KernelHwmonFiles). The tree is scanned on every reading, so chips that come and go are followed.
class HwmonFanSource final : public FanSensorSource {
public:
    static constexpr int maximumFans = 8;

    // `root` stands for "/" (tests give a fake tree's folder).
    explicit HwmonFanSource(std::filesystem::path root = "/");
    ~HwmonFanSource() override;
    // The kernel's own tree.
    static HwmonFanSource &system();

    QList<FanRPMReading> readFans() override;
    ThermalAndPowerReading readThermalsAndPower() override;

private:
    std::filesystem::path m_root;
    std::unique_ptr<HwmonFiles> m_files;
};
