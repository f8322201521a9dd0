#pragma once

#include <memory>

#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UIView.hpp"

// What a search result's site icon shows while it loads, when loading fails and when there is no
// icon: the link glyph, 13 points, centred on the badge colour.
class SiteIconPlaceholder : public UIKit::UIView {
  public:
    SiteIconPlaceholder();
    std::string_view className() const override { return "SiteIconPlaceholder"; }

    const std::shared_ptr<UIKit::UIImageView>& glyphView() const { return glyphView_; }
    void layoutSubviews() override;

  private:
    std::shared_ptr<UIKit::UIImageView> glyphView_;
};
