#pragma once

#include <array>
#include <string_view>

#include "platform/json/RawEnum.hpp"

// The app's colour theme as the user picked it. Coded as its raw text; any other text is no theme.
enum class VTColorTheme { system, dark, light };

template <>
struct Foundation::RawEnum<VTColorTheme> {
    static constexpr std::string_view name = "VTColorTheme";
    static constexpr std::array<std::string_view, 3> values{"system", "dark", "light"};
};
