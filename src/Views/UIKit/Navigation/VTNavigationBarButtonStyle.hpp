#pragma once

#include <memory>

#include "platform/uikit/UIImageView.hpp"

// The fill of the round navigation button.
enum class VTNavigationBarButtonStyle { fillButtonTertiary, fillTertiary, backgroundFloating };

const UIKit::UIColor& fillColor(VTNavigationBarButtonStyle style);

// Before system 26 the navigation buttons are 30-point circles in the style's fill with a small
// icon; from 26 on they are 36 points, without a fill of their own, with a 24-point icon.
bool navigationButtonsHaveNewLook();
inline constexpr UIKit::CGFloat navigationRoundButtonSize = 30;
inline constexpr UIKit::CGFloat navigationNewLookButtonSize = 36;
inline constexpr UIKit::CGSize navigationNewLookIconSize{24, 24};
// The circle in the style's fill for the old look, a plain empty view for the new one.
std::shared_ptr<UIKit::UIView> makeRoundButtonFill(VTNavigationBarButtonStyle style, bool newLook);
// Sizes the button and its fill to the look's side, pins the fill to the leading or trailing edge
// and centres the icon in it.
void layoutRoundButton(UIKit::UIView& button, const std::shared_ptr<UIKit::UIView>& fill,
                       const std::shared_ptr<UIKit::UIImageView>& icon, UIKit::CGSize iconSize, bool newLook,
                       bool pinLeading);
