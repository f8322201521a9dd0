#pragma once

#include <functional>

#include "platform/uikit/UIView.hpp"

// Stands in a table's column for the rows that are not made: as tall as they would be at the
// width it is given, and empty.
class TableSpacerView : public UIKit::UIView {
  public:
    explicit TableSpacerView(std::function<UIKit::CGFloat(UIKit::CGFloat width)> height);
    std::string_view className() const override { return "TableSpacerView"; }

    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;

  private:
    std::function<UIKit::CGFloat(UIKit::CGFloat)> height_;
};
