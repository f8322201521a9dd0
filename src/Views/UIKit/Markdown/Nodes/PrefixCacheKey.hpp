/*
 * Pairs an index with an optional checkbox as an equality-comparable, hashable key for unordered
 * containers.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "src/Markdown/Checkbox.hpp"

// What a prefix text is cached under.
struct PrefixCacheKey {
    std::int64_t displayedIndex = 0;
    std::optional<Checkbox> checkBox;
    friend bool operator==(const PrefixCacheKey&, const PrefixCacheKey&) = default;
};

template <>
struct std::hash<PrefixCacheKey> {
    std::size_t operator()(const PrefixCacheKey& key) const noexcept {
        // No checkbox counts as 0 and a present one as its value plus 1, so a checkbox value of 0
        // still differs from none.
        const std::size_t box = key.checkBox ? static_cast<std::size_t>(*key.checkBox) + 1 : 0;
        return std::hash<std::int64_t>{}(key.displayedIndex) * 31 + box;
    }
};
