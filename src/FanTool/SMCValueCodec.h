#pragma once

#include "FanSpeedLimits.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Value encodings of the controller's keys.
namespace SMCValueCodec {

// Speeds, and speed limits, at or above this in revolutions per minute belong to no fan: such a
// value is a misread key.
inline constexpr double maximumPlausibleSpeed = FanSpeedLimits::maximumPlausible;

// By the key's type, as the application reads temperatures, power and speeds: "flt", "sp78",
// "fpe2", "ui8", "ui16", "ui32". Any other type, or too few bytes, gives nothing.
std::optional<double> decodeNumber(std::string_view type, std::span<const std::uint8_t> bytes);

// By size alone, as the fan tool reads and writes speeds: 2 bytes are "fpe2" (speed x 4, most
// significant byte first), 4 bytes a single-precision number, least significant byte first.
// Any other size decodes to 0.
float decodeSpeed(std::span<const std::uint8_t> bytes);
// Nothing for sizes other than 2 and 4. The 2-byte form saturates at 0xffff instead of wrapping
// round to a small or zero speed.
std::optional<std::vector<std::uint8_t>> encodeSpeed(float speed, std::size_t size);

} // namespace SMCValueCodec
