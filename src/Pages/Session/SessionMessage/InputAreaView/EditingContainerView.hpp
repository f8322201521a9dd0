/*
 * Declares a background view that keeps a typed handle on its shape layer, so outline and fill can
 * be set without a cast.
 */
#pragma once

#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIView.hpp"

// The editing bar's tab-shaped background, drawn by its shape layer.
class EditingContainerView : public UIKit::UIView {
  public:
    EditingContainerView();
    std::string_view className() const override { return "VTEditingContainerView"; }

    static UIKit::UIColor fillColor();
    UIKit::CAShapeLayer& shapeLayer() const { return *shape_; }

    void layoutSubviews() override;
    void traitCollectionDidChange(const std::optional<UIKit::UITraitCollection>& previous) override;

  private:
    explicit EditingContainerView(std::shared_ptr<UIKit::CAShapeLayer> layer);
    void applyFill();

    // The same object as the view's layer, set once by the private constructor and not null
    // afterwards.
    std::shared_ptr<UIKit::CAShapeLayer> shape_;
};
