#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace AppModels::Request {

// The coding key whose wire name is exactly `name`; none for any other text.
template <class Keys, std::size_t N>
std::optional<Keys> codingKeyNamed(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<Keys>(i);
    }
    return std::nullopt;
}

}  // namespace AppModels::Request
