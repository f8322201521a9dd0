#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/json/JSONNode.hpp"

namespace Foundation {

// Raw strings of an enumeration whose cases are declared in raw-string order. Specialise with
//   template <> struct RawEnum<E> { static constexpr std::string_view name = "E";
//                                   static constexpr std::array<std::string_view, N> values{...}; };
template <class E>
struct RawEnum;

template <class E>
constexpr std::string_view toRaw(E value) {
    return RawEnum<E>::values[static_cast<std::size_t>(value)];
}

// Exact, case-sensitive; no fallback.
template <class E>
constexpr std::optional<E> fromRaw(std::string_view raw) {
    const auto& values = RawEnum<E>::values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == raw) return static_cast<E>(i);
    }
    return std::nullopt;
}

// A JSON string holding a raw value. An unknown string gives the fallback, or fails the decoding
// when there is none.
template <class E>
E decodeRawEnum(const JSONNode& node, std::optional<E> fallback) {
    std::optional<std::size_t> fallbackIndex;
    if (fallback) fallbackIndex = static_cast<std::size_t>(*fallback);
    return static_cast<E>(node.enumIndex(RawEnum<E>::values, fallbackIndex, RawEnum<E>::name));
}

}  // namespace Foundation
