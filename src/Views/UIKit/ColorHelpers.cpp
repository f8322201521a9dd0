/*
 * Turns colours that depend on the interface style into fixed values, for layers and for packed
 * integers. The results do not follow a later change of theme, so callers have to ask again.
 */
#include "src/Views/UIKit/ColorHelpers.hpp"

#include <algorithm>

#include "platform/uikit/UIScreen.hpp"
#include "src/Views/UIKit/VTColorThemeKit.hpp"
#include "src/storage/VTColorThemeStore.hpp"

using namespace UIKit;

CGColor themedCGColor(const UIColor& color) {
    UITraitCollection traits;
    switch (VTColorThemeStore::current().appColorScheme()) {
        case VTColorTheme::dark: traits.userInterfaceStyle = UIUserInterfaceStyle::dark; break;
        case VTColorTheme::light: traits.userInterfaceStyle = UIUserInterfaceStyle::light; break;
        case VTColorTheme::system: traits.userInterfaceStyle = UIScreen::main().traitCollection().userInterfaceStyle; break;
    }
    return color.cgColor(traits);
}

std::uint32_t argbValue(const UIColor& color) {
    const CGColor c = color.cgColor();
    const auto channel = [](CGFloat v) {
        // Truncates: 0.5 becomes 127.5 and then 127, or 0x7F.
        const auto scaled = static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255);
        return std::min<std::uint32_t>(scaled, 255);
    };
    // Alpha takes the top byte and blue the lowest, so opaque red gives 0xFFFF0000.
    return channel(c.alpha) << 24 | channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
}

UIView& setBorder(UIView& view, const UIColor& color, UIUserInterfaceStyle interfaceStyle, CGFloat width) {
    UITraitCollection traits;
    traits.userInterfaceStyle = interfaceStyle;
    // The layer keeps the resolved colour, so a change of style needs another call.
    view.layer()->borderColor = color.cgColor(traits);
    view.layer()->borderWidth = width;
    return view;
}
