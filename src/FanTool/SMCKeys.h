#pragma once

#include "HwmonTree.h"

#include <optional>
#include <string>
#include <string_view>

namespace SMCKeys {

inline constexpr std::string_view fanCount = "FNum";
// Per-fan keys hold the fan number as one decimal digit, so fans 0 to 9 are all a key can name.
inline constexpr int maximumFanCount = 10;

// The processor temperature keys in the order they are averaged: the labels the Apple drivers
// give those sensors.
inline constexpr const auto &processorTemperatures = HwmonTree::processorLabels;
// The key that carries the processor temperature where no sensor is labelled with one of the above.
inline constexpr std::string_view processorTemperatureFallback = "TC0P";
inline constexpr const auto &batteryTemperatures = HwmonTree::batteryLabels;
inline constexpr std::string_view systemPower = HwmonTree::systemPowerLabel;
inline constexpr std::string_view chargerPower = HwmonTree::chargerPowerLabel;

// "F", the fan number and a two-letter suffix ("Ac", "Mn", "Mx", "Tg", "Md"; on the hardware
// monitors also "Dc", the duty of a fan driven by pulse width, and "Lb", the driver's label);
// nothing for a fan number outside 0 to 9 or a suffix that is not two characters.
std::optional<std::string> fanKey(int fan, std::string_view suffix);

} // namespace SMCKeys
