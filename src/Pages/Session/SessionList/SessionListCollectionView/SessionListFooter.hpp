#pragma once

#include "platform/uikit/UICollectionReusableView.hpp"

// The empty space under each group of the sidebar list: 16 points high.
class SessionListFooter : public UIKit::UICollectionReusableView {
  public:
    std::string_view className() const override { return "SessionListCollectionView.Footer"; }
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override { return {size.width, height}; }

    static constexpr UIKit::CGFloat height = 16;
};
