#pragma once

#include <optional>

// Temperatures in degrees Celsius and power in watts, each absent when unreadable.
struct ThermalAndPowerReading {
    std::optional<double> cpuTemperatureCelsius;
    std::optional<double> batteryTemperatureCelsius;
    std::optional<double> systemPowerWatts;
    std::optional<double> chargerPowerWatts;

    bool operator==(const ThermalAndPowerReading &) const = default;
};
