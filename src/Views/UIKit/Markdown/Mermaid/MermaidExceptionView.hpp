#pragma once

#include <memory>
#include <string_view>

#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIView.hpp"

// The empty or failed notice of a diagram area: a 28-point icon above a line of text.
class MermaidExceptionView : public UIKit::UIView {
  public:
    MermaidExceptionView();
    std::string_view className() const override { return "MermaidExceptionView"; }

    UIKit::UIImageView& icon() { return *icon_; }
    UIKit::UILabel& label() { return *label_; }

    // `textKey`: the localisation key of the notice.
    void configure(std::string_view textKey, UIKit::UIImagePtr image);
    void layoutSubviews() override;

  private:
    std::shared_ptr<UIKit::UIImageView> icon_;
    std::shared_ptr<UIKit::UILabel> label_;
};
