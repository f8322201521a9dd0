#include "src/Pages/Profile/ProfileForwardChevron.hpp"

#include "src/Pages/Profile/ProfileStyle.hpp"

namespace {

// The symbol at the small scale: about half the point size high.
UIKit::UIImagePtr chevronImage() {
    const auto symbol = UIKit::UIImage::systemImageNamed("chevron.forward");
    if (!symbol) return nullptr;
    const auto pointSize = ProfileStyle::body().fontSize(ProfileStyle::cappedCategory());
    const auto height = pointSize * 0.6;
    const auto width = height * symbol->size().width / symbol->size().height;
    return symbol->resized({width, height})->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate);
}

}  // namespace

ProfileForwardChevron::ProfileForwardChevron() : imageView_(UIKit::UIImageView::make(chevronImage())) {
    // The tint resolves at drawing time, so the grey follows light and dark.
    imageView_->setTintColor(ProfileStyle::chevronGrey());
    addSubview(imageView_);
    setFrame({{0, 0}, sizeThatFits({})});
}

void ProfileForwardChevron::updateTextSize() {
    if (!imageView_->image()) return;
    imageView_->setImage(chevronImage());
    setFrame({frame().origin, sizeThatFits({})});
    invalidateIntrinsicContentSize();
}

UIKit::CGSize ProfileForwardChevron::sizeThatFits(UIKit::CGSize) const {
    return imageView_->intrinsicContentSize();
}
