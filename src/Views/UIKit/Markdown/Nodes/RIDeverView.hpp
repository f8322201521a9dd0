#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/RIDeverRender.hpp"

// Draws one display formula with 12 points above and below it.
class RIDeverView : public UIKit::UIView {
  public:
    RIDeverView();
    std::string_view className() const override { return "RIDeverView"; }

    // Shared with the node view that typeset it.
    const std::shared_ptr<RIDeverRender>& riDever() const { return riDever_; }
    void setRiDever(std::shared_ptr<RIDeverRender> render);
    // The formula's colour, resolved in the appearance the view is drawn in.
    void setColour(std::optional<UIKit::UIColor> colour);
    const UIKit::UIEdgeInsets padding{12, 0, 12, 0};

    // Also takes the proposed width as the render's width limit.
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;
    UIKit::CGSize intrinsicContentSize() const override;
    void draw(UIKit::CGContext& context, const UIKit::CGRect& rect) const override;

  private:
    std::shared_ptr<RIDeverRender> riDever_;
    std::optional<UIKit::UIColor> colour_;
};
