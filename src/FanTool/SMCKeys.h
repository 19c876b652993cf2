#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace SMCKeys {

inline constexpr std::string_view fanCount = "FNum";
// Per-fan keys hold the fan number as one decimal digit, so fans 0 to 9 are all a key can name.
inline constexpr int maximumFanCount = 10;

// The processor temperatures the application averages, in the order it reads them.
inline constexpr std::string_view processorTemperatures[] = {"Tp01", "Tp02", "Tp05", "Tp09", "Tp0T",
                                                             "TC0P", "TC0D", "TC0E", "TC0F"};
// The key that carries the processor temperature where no sensor is labelled with one of the above.
inline constexpr std::string_view processorTemperatureFallback = "TC0P";
inline constexpr std::string_view batteryTemperatures[] = {"TB0T", "TB1T", "TB2T"};
inline constexpr std::string_view systemPower = "PSTR";
inline constexpr std::string_view chargerPower = "PDTR";

// "F", the fan number and a two-letter suffix ("Ac", "Mn", "Mx", "Tg", "Md"; on the hardware
// monitors also "Dc", the duty of a fan driven by pulse width, and "Lb", the driver's label);
// nothing for a fan number outside 0 to 9 or a suffix that is not two characters.
std::optional<std::string> fanKey(int fan, std::string_view suffix);

} // namespace SMCKeys
