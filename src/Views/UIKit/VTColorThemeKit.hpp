#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/uikit/UITraitCollection.hpp"
#include "src/storage/VTColorTheme.hpp"

// The kit's side of the stored colour theme (the type itself lives with the store).

std::string_view toRaw(VTColorTheme theme);
// Exactly "system", "dark" or "light"; anything else gives no theme.
std::optional<VTColorTheme> colorThemeFromRaw(std::string_view raw);
// The localised display name.
std::string localizedName(VTColorTheme theme);
// The window override the theme asks for.
UIKit::UIUserInterfaceStyle interfaceStyle(VTColorTheme theme);

inline constexpr VTColorTheme allColorThemes[] = {VTColorTheme::system, VTColorTheme::dark, VTColorTheme::light};
