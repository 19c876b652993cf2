#pragma once

#include <QList>
#include <QString>

#include <optional>

// One sensor as its driver names it, degrees Celsius.
struct ListedTemperature {
    QString label;
    double celsius = 0.0;

    bool operator==(const ListedTemperature &) const = default;
};

// Temperatures in degrees Celsius and power in watts, each absent when unreadable.
struct ThermalAndPowerReading {
    std::optional<double> cpuTemperatureCelsius;
    std::optional<double> batteryTemperatureCelsius;
    std::optional<double> systemPowerWatts;
    std::optional<double> chargerPowerWatts;
    // Every sensor the hardware monitors list, the processor's included.
    QList<ListedTemperature> listedTemperatures;

    bool operator==(const ThermalAndPowerReading &) const = default;
};
