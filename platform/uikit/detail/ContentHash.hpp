#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "platform/uikit/UIColor.hpp"

namespace UIKit::detail {

// Folds plain values into a 64-bit hash (a version of drawn content, a fingerprint of a view).
class ContentHash {
public:
    explicit ContentHash(std::uint64_t seed = 0xcbf29ce484222325ull) : h_(seed) {}
    template <class T>
        requires std::is_arithmetic_v<T> || std::is_enum_v<T>
    ContentHash& add(T value) {
        if constexpr (std::is_floating_point_v<T>) {
            // Both zeros draw the same.
            const double d = value == 0 ? 0.0 : static_cast<double>(value);
            return mix(std::bit_cast<std::uint64_t>(d));
        } else {
            return mix(static_cast<std::uint64_t>(value));
        }
    }
    ContentHash& add(const void* pointer) { return mix(reinterpret_cast<std::uintptr_t>(pointer)); }
    ContentHash& add(const CGColor& c) { return add(c.red).add(c.green).add(c.blue).add(c.alpha); }
    std::uint64_t value() const { return h_; }

private:
    ContentHash& mix(std::uint64_t v) {
        h_ ^= v + 0x9e3779b97f4a7c15ull + (h_ << 6) + (h_ >> 2);
        h_ *= 0x100000001b3ull;
        return *this;
    }
    std::uint64_t h_;
};

}  // namespace UIKit::detail
