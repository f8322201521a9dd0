#pragma once

#include "platform/uikit/UIImageView.hpp"
#include "src/foundation/DynamicTextSize.hpp"

#include <memory>

// The accessory of a row that opens another screen: a grey forward chevron at the body size.
class ProfileForwardChevron : public UIKit::UIView, public DynamicTextSize {
  public:
    ProfileForwardChevron();
    std::string_view className() const override { return "ProfileViewController.ForwardChevron"; }

    const std::shared_ptr<UIKit::UIImageView>& imageView() const { return imageView_; }
    void updateTextSize();
    void contentSizeCategoryDidChange() override { updateTextSize(); }
    UIKit::CGSize sizeThatFits(UIKit::CGSize) const override;
    UIKit::CGSize intrinsicContentSize() const override { return sizeThatFits({}); }
    void layoutSubviews() override { imageView_->setFrame(bounds()); }

  private:
    std::shared_ptr<UIKit::UIImageView> imageView_;
};
