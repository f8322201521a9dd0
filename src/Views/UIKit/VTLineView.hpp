/*
 * Declares a view that holds one child as its line, with the style choosing the child's place and
 * the colour its fill.
 */
#pragma once

#include "platform/uikit/UIView.hpp"

// A one-pixel line at an edge or the middle of the bounds.
class VTLineView : public UIKit::UIView {
public:
    enum class LineStyle { verticalLeft, verticalCenter, verticalRight, horizontalTop, horizontalCenter, horizontalBottom };

    explicit VTLineView(LineStyle lineStyle);
    std::string_view className() const override { return "VTLineView"; }

    // Assigning this moves nothing by itself; the new position appears at the next layout pass.
    LineStyle lineStyle;
    const UIKit::UIColor& lineColor() const { return lineColor_; }
    void setLineColor(UIKit::UIColor color);
    const std::shared_ptr<UIKit::UIView>& line() const { return line_; }

    void layoutSubviews() override;

private:
    UIKit::UIColor lineColor_ = UIKit::UIColor::clear();
    std::shared_ptr<UIKit::UIView> line_;
};
