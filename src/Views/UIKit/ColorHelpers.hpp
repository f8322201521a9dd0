#pragma once

#include <cstdint>

#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UITraitCollection.hpp"
#include "platform/uikit/UIView.hpp"

// The dark value for a dark collection; the light value for light and unspecified.
template <class T>
const T& choose(const UIKit::UITraitCollection& traits, const T& light, const T& dark) {
    return traits.userInterfaceStyle == UIKit::UIUserInterfaceStyle::dark ? dark : light;
}

// The colour resolved for the app's colour theme (the stored one; the system theme follows the
// main screen), for layer properties that do not re-resolve by themselves.
UIKit::CGColor themedCGColor(const UIKit::UIColor& color);

// 0xAARRGGBB; each component clamped to 0...1, scaled by 255 and truncated.
std::uint32_t argbValue(const UIKit::UIColor& color);

// The layer border in the colour resolved for the given style. Returns the view.
UIKit::UIView& setBorder(UIKit::UIView& view, const UIKit::UIColor& color, UIKit::UIUserInterfaceStyle interfaceStyle,
                         UIKit::CGFloat width);
