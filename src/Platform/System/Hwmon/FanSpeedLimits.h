#pragma once

// Fan speeds in revolutions per minute that the readers and the fan tool share.
namespace FanSpeedLimits {

// A reading at or above this is a misread, never a fan's speed.
inline constexpr double maximumPlausible = 20000.0;

} // namespace FanSpeedLimits
