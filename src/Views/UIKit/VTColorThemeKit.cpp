#include "src/Views/UIKit/VTColorThemeKit.hpp"

#include "platform/foundation/Bundle.hpp"

std::string_view toRaw(VTColorTheme theme) { return Foundation::toRaw(theme); }

std::optional<VTColorTheme> colorThemeFromRaw(std::string_view raw) { return Foundation::fromRaw<VTColorTheme>(raw); }

std::string localizedName(VTColorTheme theme) {
    switch (theme) {
        case VTColorTheme::system: return Foundation::localizedString("app_color_scheme_system");
        case VTColorTheme::dark: return Foundation::localizedString("app_color_scheme_dark");
        case VTColorTheme::light: return Foundation::localizedString("app_color_scheme_light");
    }
    return {};
}

UIKit::UIUserInterfaceStyle interfaceStyle(VTColorTheme theme) {
    switch (theme) {
        case VTColorTheme::system: return UIKit::UIUserInterfaceStyle::unspecified;
        case VTColorTheme::dark: return UIKit::UIUserInterfaceStyle::dark;
        case VTColorTheme::light: return UIKit::UIUserInterfaceStyle::light;
    }
    return UIKit::UIUserInterfaceStyle::unspecified;
}
