#include "src/Views/UIKit/Navigation/VTNavigationBarButtonStyle.hpp"

#include "src/Views/UIKit/Palette.hpp"

const UIKit::UIColor& fillColor(VTNavigationBarButtonStyle style) {
    switch (style) {
        case VTNavigationBarButtonStyle::fillButtonTertiary: return Palette::fillButtonTertiary();
        case VTNavigationBarButtonStyle::fillTertiary: return Palette::fillTertiary();
        case VTNavigationBarButtonStyle::backgroundFloating: return Palette::backgroundFloating();
    }
    return Palette::fillButtonTertiary();
}
