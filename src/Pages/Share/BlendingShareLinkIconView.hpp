#pragma once

#include <memory>

#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UIView.hpp"

// The share-link icon at the top of the confirmation sheet: the link glyph, inset 12 points, on a
// filled circle; 44 points square.
class BlendingShareLinkIconView : public UIKit::UIView {
  public:
    static constexpr UIKit::CGFloat side = 44;
    BlendingShareLinkIconView();
    std::string_view className() const override { return "BlendingShareLinkIconView"; }

    const std::shared_ptr<UIKit::UIImageView>& glyph() const { return glyph_; }
    static UIKit::UIColor glyphColor();
    static UIKit::UIColor circleColor();

    void layoutSubviews() override;
    UIKit::CGSize intrinsicContentSize() const override { return {side, side}; }

  private:
    std::shared_ptr<UIKit::UIImageView> glyph_;
};
