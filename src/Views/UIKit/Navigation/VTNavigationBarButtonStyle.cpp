/*
 * Holds what the round navigation buttons share: the choice of look by system version, the fill
 * view and the constraints. A button first makes its fill with makeRoundButtonFill and then passes
 * it with the icon to layoutRoundButton; both calls must get the same newLook, or the corner
 * radius will not fit the side.
 */
#include "src/Views/UIKit/Navigation/VTNavigationBarButtonStyle.hpp"

#include "platform/uikit/UIDevice.hpp"
#include "src/Views/UIKit/Palette.hpp"

using namespace UIKit;

const UIKit::UIColor& fillColor(VTNavigationBarButtonStyle style) {
    switch (style) {
        case VTNavigationBarButtonStyle::fillButtonTertiary: return Palette::fillButtonTertiary();
        case VTNavigationBarButtonStyle::fillTertiary: return Palette::fillTertiary();
        case VTNavigationBarButtonStyle::backgroundFloating: return Palette::backgroundFloating();
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer.
    return Palette::fillButtonTertiary();
}

bool navigationButtonsHaveNewLook() { return UIDevice::current().isSystemVersionAtLeast(26); }

std::shared_ptr<UIView> makeRoundButtonFill(VTNavigationBarButtonStyle style, bool newLook) {
    auto fill = UIView::make();
    if (newLook) return fill;
    fill->setBackgroundColor(fillColor(style));
    // Half of the 30-point side, 15, turns the square into a circle.
    fill->layer()->cornerRadius = navigationRoundButtonSize / 2;
    return fill;
}

void layoutRoundButton(UIView& button, const std::shared_ptr<UIView>& fillView,
                       const std::shared_ptr<UIImageView>& iconView, CGSize iconSize, bool newLook, bool pinLeading) {
    const CGFloat side = newLook ? navigationNewLookButtonSize : navigationRoundButtonSize;
    auto& fill = *fillView;
    auto& icon = *iconView;
    // The icon goes inside the fill and the fill inside the button before activation, because
    // constraints between views need a common ancestor.
    button.addSubview(fillView);
    fill.addSubview(iconView);
    // The cast gives the braced list one element type; without it the mix of UIView and
    // UIImageView pointers would not compile.
    for (UIView* v : {&button, &fill, static_cast<UIView*>(&icon)}) v->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({
        fill.widthAnchor().constraintEqualToConstant(side),
        fill.heightAnchor().constraintEqualToConstant(side),
        pinLeading ? fill.leadingAnchor().constraintEqualTo(button.leadingAnchor())
                   : fill.trailingAnchor().constraintEqualTo(button.trailingAnchor()),
        fill.centerYAnchor().constraintEqualTo(button.centerYAnchor()),
        button.widthAnchor().constraintEqualToConstant(side),
        button.heightAnchor().constraintEqualToConstant(side),
        icon.widthAnchor().constraintEqualToConstant(iconSize.width),
        icon.heightAnchor().constraintEqualToConstant(iconSize.height),
        icon.centerXAnchor().constraintEqualTo(fill.centerXAnchor()),
        icon.centerYAnchor().constraintEqualTo(fill.centerYAnchor()),
    });
}
