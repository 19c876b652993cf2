#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace SMCKeys {

inline constexpr std::string_view fanCount = "FNum";
// Per-fan keys hold the fan number as one decimal digit, so fans 0 to 9 are all a key can name.
inline constexpr int maximumFanCount = 10;

// "F", the fan number and a two-letter suffix ("Ac", "Mn", "Mx", "Tg", "Md"); nothing for a fan
// number outside 0 to 9 or a suffix that is not two characters.
std::optional<std::string> fanKey(int fan, std::string_view suffix);

} // namespace SMCKeys
