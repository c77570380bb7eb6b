#pragma once

#include <stdexcept>

namespace quorbel {

// Every engine map lookup of a missing id reports the same text, whatever the
// standard library's own at() would say.
inline const char* const kMissingKeyMessage = "invalid unordered_map<K, T> key";

template <typename Map, typename Key>
auto& MapAt(Map& map, const Key& key)
{
    auto it = map.find(key);
    if (it == map.end())
        throw std::out_of_range(kMissingKeyMessage);
    return it->second;
}

} // namespace quorbel
