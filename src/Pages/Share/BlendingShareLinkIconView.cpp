/*
 * Builds the circle and its tinted glyph once in the constructor and leaves the geometry to
 * layoutSubviews, so both follow the view's bounds.
 */
#include "src/Pages/Share/BlendingShareLinkIconView.hpp"

#include "platform/uikit/CALayer.hpp"
#include "src/foundation/ImageAssets.hpp"

using namespace UIKit;

BlendingShareLinkIconView::BlendingShareLinkIconView() {
    setBackgroundColor(circleColor());
    auto image = Asset::Share::shareLinkIcon().image();
    // Template rendering makes the glyph take the tint colour; with no asset the image view starts
    // empty.
    glyph_ =
        UIImageView::make(image ? image->withRenderingMode(UIImageRenderingMode::alwaysTemplate) : nullptr);
    glyph_->setTintColor(glyphColor());
    glyph_->setContentMode(UIViewContentMode::scaleAspectFit);
    addSubview(glyph_);
}

UIColor BlendingShareLinkIconView::glyphColor() {
    return UIColor::dynamic(UIColor::fromHex(0x426EFE), UIColor::fromHex(0x6799FE));
}

UIColor BlendingShareLinkIconView::circleColor() {
    return UIColor::dynamic(UIColor::fromHex(0xEDF3FE), UIColor::fromHex(0x333333));
}

void BlendingShareLinkIconView::layoutSubviews() {
    UIView::layoutSubviews();
    const auto b = bounds();
    layer()->cornerRadius = std::min(b.width(), b.height()) / 2;
    // At 44 points the glyph gets 20; below 24 the size stops at zero instead of going negative.
    glyph_->setFrame({12, 12, std::max<CGFloat>(0, b.width() - 24), std::max<CGFloat>(0, b.height() - 24)});
}
