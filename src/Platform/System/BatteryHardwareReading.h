#pragma once

#include <optional>

// The battery's own counters, each absent when unreadable.
struct BatteryHardwareReading {
    std::optional<int> cycles;
    std::optional<int> voltageMv;
    std::optional<int> amperageMa;  // with the sign the battery reports
    std::optional<double> watts;

    bool operator==(const BatteryHardwareReading &) const = default;
};
