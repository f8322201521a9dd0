#pragma once

#include <string_view>

namespace UIKit::UIAccessibility {

// The desktop's "reduce motion" choice, read at each call from the deployment setting of this name
// ("1" or "true" turns it on).
inline constexpr std::string_view reduceMotionSetting = "accessibility.reduceMotion";

// Whether the person asked for less motion: views then set their values without animating them.
bool isReduceMotionEnabled();

}  // namespace UIKit::UIAccessibility
