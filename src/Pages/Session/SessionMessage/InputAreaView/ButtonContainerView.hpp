#pragma once

#include <memory>

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIView.hpp"

// A slot of the primary button row that can collapse to zero width; while it hides animated, a
// frozen picture of its button stays on top.
class ButtonContainerView : public UIKit::UIView {
  public:
    enum class Alignment { leading, trailing };

    ButtonContainerView(std::shared_ptr<UIKit::UIView> button, Alignment alignment);
    std::string_view className() const override { return "VTButtonContainerView"; }

    const std::shared_ptr<UIKit::UIView> button;
    const Alignment alignment;
    bool isButtonVisible() const { return isButtonVisible_; }
    const std::shared_ptr<UIKit::UIView>& frozenSnapshot() const { return frozenSnapshot_; }

    void setButtonVisible(bool visible);
    void updateVisibilityConstraints();
    void freezeSnapshot(bool afterScreenUpdates);
    void removeFrozenSnapshot();

    UIKit::CGSize intrinsicContentSize() const override;
    bool pointInside(UIKit::CGPoint point, const UIKit::UIEvent* event) const override;

  private:
    void pin(UIKit::UIView& view);

    std::shared_ptr<UIKit::UIView> frozenSnapshot_;
    UIKit::NSLayoutConstraintPtr visibleConstraint_;
    UIKit::NSLayoutConstraintPtr hiddenConstraint_;
    bool isButtonVisible_ = true;
};
