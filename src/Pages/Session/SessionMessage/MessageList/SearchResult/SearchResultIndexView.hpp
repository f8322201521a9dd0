#pragma once

#include <memory>

#include "platform/uikit/UILabel.hpp"

// The number badge at the end of a numbered search-result row: index + 1 on a rounded badge.
class SearchResultIndexView : public UIKit::UIView {
  public:
    static constexpr UIKit::CGFloat height = 18;

    explicit SearchResultIndexView(int index);
    std::string_view className() const override { return "SearchResultIndexView"; }

    void update(int index);
    const std::shared_ptr<UIKit::UILabel>& indexLabel() const { return indexLabel_; }

    // The label's width and 12 by 18 points, whatever size is offered.
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;
    void layoutSubviews() override;

  private:
    void setUpViews();
    std::shared_ptr<UIKit::UILabel> indexLabel_;
};
