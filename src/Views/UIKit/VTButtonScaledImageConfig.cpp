#include "src/Views/UIKit/VTButtonScaledImageConfig.hpp"

#include "platform/uikit/UIImageView.hpp"
#include "src/foundation/Typography.hpp"

using namespace UIKit;

VTButton::ScaledImageConfig::ScaledImageConfig(UIImagePtr img, CGFloat side, UIEdgeInsets in)
    : image(std::move(img)), baseSize(side), insets(in), imageView_(UIImageView::make(image)) {
    imageView_->setContentMode(UIViewContentMode::scaleAspectFit);
}

CGFloat VTButton::ScaledImageConfig::scaleFactor() {
    const auto& body = Typography::FontStyle::body;
    return body.fontSize(Typography::shared().contentSizeCategory.wrappedValue()) /
           body.fontSize(UIContentSizeCategory::large);
}

void VTButton::ScaledImageConfig::attach(VTButton& button) {
    btn_ = button.weak_from_this();
    imageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    button.addSubview(imageView_);
    const CGFloat side = baseSize * scaleFactor();
    sizeConstraint_ = imageView_->widthAnchor().constraintEqualToConstant(side);
    heightConstraint_ = imageView_->heightAnchor().constraintEqualToConstant(side);
    NSLayoutConstraint::activate({
        imageView_->centerXAnchor().constraintEqualTo(button.centerXAnchor()),
        imageView_->centerYAnchor().constraintEqualTo(button.centerYAnchor()),
        sizeConstraint_,
        heightConstraint_,
    });
}

void VTButton::ScaledImageConfig::update(UIImagePtr newImage, CGFloat side, UIEdgeInsets in) {
    image = std::move(newImage);
    baseSize = side;
    insets = in;
    imageView_->setImage(image);
    resize();
}

void VTButton::ScaledImageConfig::contentSizeCategoryDidChange(VTButton& /*button*/) { resize(); }

void VTButton::ScaledImageConfig::resize() {
    const CGFloat side = baseSize * scaleFactor();
    if (sizeConstraint_) sizeConstraint_->setConstant(side);
    if (heightConstraint_) heightConstraint_->setConstant(side);
    if (auto b = btn_.lock()) b->invalidateIntrinsicContentSize();
}

std::optional<CGSize> VTButton::ScaledImageConfig::intrinsicContentSize() const {
    const CGFloat s = baseSize * scaleFactor();
    return CGSize{s + insets.left + insets.right, s + insets.top + insets.bottom};
}

std::optional<CGSize> VTButton::ScaledImageConfig::sizeThatFits(CGSize, const VTButton&) const {
    return intrinsicContentSize();
}
