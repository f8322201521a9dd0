#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIViewPropertyAnimator.hpp"

// The small round dot of a thinking row (still) and of a group's loading row (pulsing: it fades to
// 0.3 over half a second, waits a tenth, and comes back over 0.4 seconds, again and again).
class ToolCallLoadingDotView : public UIKit::UIView {
  public:
    ToolCallLoadingDotView();
    std::string_view className() const override { return "ToolCallLoadingDotView"; }

    // Nothing when the state is the one applied last.
    void setLoading(bool loading);
    void startLoadingAnimation();

    const std::shared_ptr<UIKit::UIViewPropertyAnimator>& currentAnimator() const { return currentAnimator_; }
    std::optional<bool> currentLoading() const { return currentLoading_; }
    const std::shared_ptr<UIKit::UIView>& loadingDot() const { return loadingDot_; }

  private:
    void setDotSize(UIKit::CGFloat side);

    std::shared_ptr<UIKit::UIViewPropertyAnimator> currentAnimator_;
    std::optional<bool> currentLoading_;
    std::shared_ptr<UIKit::UIView> loadingDot_;
    // The dot's width and height.
    UIKit::NSLayoutConstraintPtr widthConstraint_;
    UIKit::NSLayoutConstraintPtr heightConstraint_;
};
