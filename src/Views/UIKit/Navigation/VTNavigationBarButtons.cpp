/*
 * Builds the back and close buttons as 30-point filled circles on every system version. Each
 * constructor makes its icon and fill, then build nests them as button, fill, icon and constrains
 * them.
 */
#include "src/Views/UIKit/KitImages.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarBackView.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarCloseView.hpp"
#include "src/Views/UIKit/Palette.hpp"

using namespace UIKit;

namespace {

// Shared by the side constraints and the corner radius, which must change together for the fill to
// stay a circle.
constexpr CGFloat roundSize = 30;

std::shared_ptr<UIView> makeRoundFill(VTNavigationBarButtonStyle style) {
    auto fill = UIView::make();
    fill->setBackgroundColor(fillColor(style));
    fill->layer()->cornerRadius = roundSize / 2;
    return fill;
}

// Sizes the button and its fill, pins the fill to one edge and centres the icon in it.
void build(UIView& button, const std::shared_ptr<UIView>& fillView, const std::shared_ptr<UIImageView>& iconView,
           CGSize iconSize, bool pinLeading) {
    auto& fill = *fillView;
    auto& icon = *iconView;
    button.addSubview(fillView);
    fill.addSubview(iconView);
    // Autoresizing has to be off on all three views, otherwise the constraints made from their
    // frames would compete with the ones below.
    for (UIView* v : {&button, &fill, static_cast<UIView*>(&icon)}) v->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({
        fill.widthAnchor().constraintEqualToConstant(roundSize),
        fill.heightAnchor().constraintEqualToConstant(roundSize),
        pinLeading ? fill.leadingAnchor().constraintEqualTo(button.leadingAnchor())
                   : fill.trailingAnchor().constraintEqualTo(button.trailingAnchor()),
        fill.centerYAnchor().constraintEqualTo(button.centerYAnchor()),
        button.widthAnchor().constraintEqualToConstant(roundSize),
        button.heightAnchor().constraintEqualToConstant(roundSize),
        icon.widthAnchor().constraintEqualToConstant(iconSize.width),
        icon.heightAnchor().constraintEqualToConstant(iconSize.height),
        icon.centerXAnchor().constraintEqualTo(fill.centerXAnchor()),
        icon.centerYAnchor().constraintEqualTo(fill.centerYAnchor()),
    });
}

}  // namespace

// The 10 by 24 size appears twice: once for drawing the image and once for the icon's constraints.
// Keep the two equal, or the chevron is laid out at a size it was not made for.
VTNavigationBarBackView::VTNavigationBarBackView(VTNavigationBarButtonStyle style)
    : UIView(CGRect{}),
      imageView_(UIImageView::make(kitImage("navigationBar/back", {10, 24}, Palette::textPrimary()))),
      backgroundView_(makeRoundFill(style)) {
    build(*this, backgroundView_, imageView_, {10, 24}, true);
}

// The second argument is unnamed and has no effect here: the 15-point cross sits in the filled
// circle either way.
VTNavigationBarCloseView::VTNavigationBarCloseView(VTNavigationBarButtonStyle style, bool)
    : UIView(CGRect{}),
      imageView_(UIImageView::make(kitImage("navigationBar/close", {15, 15}, Palette::textPrimary()))),
      backgroundView_(makeRoundFill(style)) {
    build(*this, backgroundView_, imageView_, {15, 15}, false);
}
