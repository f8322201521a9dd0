/*
 * Shows a tinted icon over a localised text and turns the icon with one endless layer animation
 * held under animationKey. Joining a window starts the turn; leaving it, or being hidden at that
 * moment, ends it. The two app notifications start it only when none is held under the key.
 * Unhiding the view inside its window triggers none of these, so the caller must then start the
 * turn itself.
 */
#include "src/Views/UIKit/Markdown/Mermaid/MermaidLoadingView.hpp"

#include <cmath>
#include <numbers>

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/CABasicAnimation.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "src/Mermaid/MermaidAssets.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

UIFontPtr MermaidLoadingView::textFont() {
    return UIFont::systemFont(13);
}

MermaidLoadingView::MermaidLoadingView()
    : loading_(std::make_shared<UIImageView>(requiredMermaidImage(Asset::Mermaid::loading())
                                                 ->withRenderingMode(UIImageRenderingMode::alwaysTemplate))),
      label_(UILabel::make()) {
    // One drawing for both appearances, in the label grey.
    loading_->setTintColor(Palette::textTertiary());
    setText(*label_, Foundation::localizedString("mermaidInlineLoading"), Palette::textTertiary(),
            textFont(), 20, NSTextAlignment::center);
    addSubview(loading_);
    addSubview(label_);
    auto& center = Foundation::NotificationCenter::defaultCenter();
    // A return from the background posts both: once the first has started the turn, the second
    // finds the key taken and does nothing.
    for (const char* name :
         {UIApplicationWillEnterForegroundNotification, UIApplicationDidBecomeActiveNotification}) {
        cancels_.push_back(
            center.observe(Foundation::Notification::Name{name}, nullptr,
                           [this](const Foundation::Notification&) { startAnimatingIfNeeded(); }));
    }
}

void MermaidLoadingView::startAnimatingIfNeeded() {
    if (isHidden() || window() == nullptr || loading_->layer()->animationForKey(animationKey) != nullptr)
        return;
    startAnimating();
}

void MermaidLoadingView::startAnimating() {
    // Starting from the angle now on screen keeps the icon from jumping when a running turn is
    // replaced. Without a presentation value of type double the turn starts at 0.
    double from = 0;
    if (const auto value = loading_->layer()->presentationValue("transform.rotation.z"))
        if (const auto* number = std::get_if<double>(&*value)) from = *number;
    CABasicAnimation rotation("transform.rotation.z");
    rotation.fromValue = from;
    // One full circle from any start, so each repeat joins the last: 1.5 radians runs to about
    // 7.78, which is the same angle.
    rotation.toValue = from + 2 * std::numbers::pi;
    rotation.duration = 1;
    rotation.repeatCount = CABasicAnimation::infinity;
    rotation.isRemovedOnCompletion = false;
    loading_->layer()->addAnimation(rotation, animationKey);
}

void MermaidLoadingView::stopAnimating() {
    // Clears every animation on the icon's layer, not just the one under animationKey.
    loading_->layer()->removeAllAnimations();
}

void MermaidLoadingView::didMoveToWindow() {
    if (isHidden() || window() == nullptr)
        stopAnimating();
    else
        startAnimating();
}

// The icon, and 8 points below it the label, centred as one block.
void MermaidLoadingView::layoutSubviews() {
    const CGSize icon = loading_->intrinsicContentSize();
    const CGSize text = label_->sizeThatFits({bounds().size.width, 0});
    const CGFloat height = icon.height + 8 + text.height;
    const CGFloat top = (bounds().size.height - height) / 2;
    loading_->setFrame({(bounds().size.width - icon.width) / 2, top, icon.width, icon.height});
    label_->setFrame({0, top + icon.height + 8, bounds().size.width, text.height});
}

// Adds up the same heights as layoutSubviews, so a view given this size has its block starting at
// 0.
CGSize MermaidLoadingView::sizeThatFits(CGSize size) const {
    const CGSize icon = loading_->intrinsicContentSize();
    const CGSize text = label_->sizeThatFits({size.width, 0});
    return {std::max(icon.width, text.width), icon.height + 8 + text.height};
}
