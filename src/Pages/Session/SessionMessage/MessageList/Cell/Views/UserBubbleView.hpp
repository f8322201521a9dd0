#pragma once

#include "platform/uikit/UIBezierPath.hpp"
#include "platform/uikit/UIView.hpp"

// The prompt's bubble: a fill with four corner radii (left and right swapped in right-to-left).
class UserBubbleView : public UIKit::UIView {
  public:
    UserBubbleView(UIKit::CGFloat topLeftRadius, UIKit::CGFloat topRightRadius,
                   UIKit::CGFloat bottomLeftRadius, UIKit::CGFloat bottomRightRadius);
    std::string_view className() const override { return "UserBubbleView"; }

    UIKit::CGFloat topLeftRadius, topRightRadius, bottomLeftRadius, bottomRightRadius;
    UIKit::UIBezierPath bubblePath(const UIKit::CGRect& rect) const;
    void draw(UIKit::CGContext& context, const UIKit::CGRect& rect) const override;
};
