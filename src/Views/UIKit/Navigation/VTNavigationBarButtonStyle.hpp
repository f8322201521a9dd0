#pragma once

#include <memory>

#include "platform/uikit/UIImageView.hpp"

// The fill of the round navigation button.
enum class VTNavigationBarButtonStyle { fillButtonTertiary, fillTertiary, backgroundFloating };

const UIKit::UIColor& fillColor(VTNavigationBarButtonStyle style);

// The round button of the old look: a 30-point circle in the style's fill.
inline constexpr UIKit::CGFloat navigationRoundButtonSize = 30;
std::shared_ptr<UIKit::UIView> makeRoundButtonFill(VTNavigationBarButtonStyle style);
// Sizes the button and its fill, pins the fill to the leading or trailing edge and centres the
// icon in it.
void layoutRoundButton(UIKit::UIView& button, const std::shared_ptr<UIKit::UIView>& fill,
                       const std::shared_ptr<UIKit::UIImageView>& icon, UIKit::CGSize iconSize, bool pinLeading);
