#pragma once

// Fan speeds in revolutions per minute that the readers, the fan control and the fan tool share.
namespace FanSpeedLimits {

// A reading at or above this is a misread, never a fan's speed.
inline constexpr double maximumPlausible = 20000.0;

// Whether a limit a driver reports (fanN_min, fanN_max) is one: an unreadable limit reads as 0 and
// a misread one as implausibly high, and both are unknown, never a speed a fan may be held to.
constexpr bool isPlausibleLimit(double rpm)
{
    return rpm > 0.0 && rpm < maximumPlausible;
}

// What the fan tool and the fan control take for a fan that reports no limit of its own; the tool
// also takes the maximum as the speed a fan with no reported maximum reaches at full duty, and the
// fan gauges measure such a fan against it.
inline constexpr int toolMinimum = 1200;
inline constexpr int toolMaximum = 6000;

// The range the fan panel's slider shows before any fan has been read.
inline constexpr int panelMinimumWithoutReadings = 1400;
inline constexpr int panelMaximumWithoutReadings = 5000;

} // namespace FanSpeedLimits
