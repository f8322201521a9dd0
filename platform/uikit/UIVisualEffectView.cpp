/*
 * Imitates visual effects with a translucent background colour and keeps a content view stretched
 * over it. Setting an effect works out its fill once and stores it as the view's background.
 */
#include "platform/uikit/UIVisualEffectView.hpp"

namespace UIKit {

UIColor UIVisualEffect::fillColor() const {
    if (kind == Kind::glass) {
        // A tint replaces the default glass colour but is set to half opacity, so what lies behind
        // still shows through.
        const UIColor base = UIColor::dynamic(UIColor(1, 1, 1, 0.55), UIColor(0.25, 0.25, 0.27, 0.55));
        return tintColor ? tintColor->withAlphaComponent(0.5) : base;
    }
    switch (blurStyle) {
        case UIBlurEffectStyle::systemUltraThinMaterial:
            return UIColor::dynamic(UIColor(0.97, 0.97, 0.97, 0.45), UIColor(0.12, 0.12, 0.12, 0.45));
        case UIBlurEffectStyle::systemThinMaterial:
            return UIColor::dynamic(UIColor(0.97, 0.97, 0.97, 0.6), UIColor(0.12, 0.12, 0.12, 0.6));
        case UIBlurEffectStyle::systemThickMaterial:
        case UIBlurEffectStyle::prominent:
            return UIColor::dynamic(UIColor(0.97, 0.97, 0.97, 0.9), UIColor(0.12, 0.12, 0.12, 0.9));
        case UIBlurEffectStyle::light: return UIColor(1, 1, 1, 0.7);
        case UIBlurEffectStyle::dark: return UIColor(0.1, 0.1, 0.1, 0.7);
        // Takes in systemMaterial, systemChromeMaterial and regular. Its 0.78 opacity sits between
        // thin at 0.6 and thick at 0.9.
        default: return UIColor::dynamic(UIColor(0.97, 0.97, 0.97, 0.78), UIColor(0.12, 0.12, 0.12, 0.78));
    }
}

UIVisualEffectView::UIVisualEffectView(std::optional<UIVisualEffect> effect) : content_(UIView::make()) {
    addSubview(content_);
    setEffect(std::move(effect));
}

void UIVisualEffectView::setEffect(std::optional<UIVisualEffect> effect) {
    effect_ = std::move(effect);
    // Having no effect clears the background, and a background set directly on this view is
    // replaced by the next call.
    setBackgroundColor(effect_ ? std::optional<UIColor>(effect_->fillColor()) : std::nullopt);
}

void UIVisualEffectView::layoutSubviews() {
    UIView::layoutSubviews();
    content_->setFrame(bounds());
}

}  // namespace UIKit
