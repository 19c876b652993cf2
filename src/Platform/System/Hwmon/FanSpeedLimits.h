#pragma once

// Fan speeds in revolutions per minute that the readers and the fan tool share.
namespace FanSpeedLimits {

// A reading at or above this is a misread, never a fan's speed.
inline constexpr double maximumPlausible = 20000.0;

// What the fan tool and the fan control take for a fan that reports no limit of its own; the tool
// also takes the maximum as the speed a fan with no reported maximum reaches at full duty.
inline constexpr int toolMinimum = 1200;
inline constexpr int toolMaximum = 6000;

// The range the fan panel's slider shows before any fan has been read.
inline constexpr int panelMinimumWithoutReadings = 1400;
inline constexpr int panelMaximumWithoutReadings = 5000;

} // namespace FanSpeedLimits
