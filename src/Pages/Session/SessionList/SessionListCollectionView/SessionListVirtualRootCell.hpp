#pragma once

#include "platform/uikit/UICollectionViewCell.hpp"
#include "platform/uikit/UILabel.hpp"

// The near-invisible row, one point high, under which a group's conversation rows hang.
class SessionListVirtualRootCell : public UIKit::UICollectionViewCell {
  public:
    std::string_view className() const override { return "SessionListCollectionView.VirtualRootCell"; }
    UIKit::CGSize sizeThatFits(UIKit::CGSize) const override { return {0, 1}; }

    // Made and never shown.
    const std::shared_ptr<UIKit::UILabel> label = UIKit::UILabel::make();
};
