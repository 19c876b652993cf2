#include "SMCKeys.h"

namespace SMCKeys {

std::optional<std::string> fanKey(int fan, std::string_view suffix)
{
    if (fan < 0 || fan >= maximumFanCount || suffix.size() != 2)
        return std::nullopt;
    std::string key;
    key.reserve(4);
    key.push_back('F');
    key.push_back(static_cast<char>('0' + fan));
    key.append(suffix);
    return key;
}

} // namespace SMCKeys
