#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/StickyConstraintInfo.hpp"

// The chat page's top bar, which sticky views keep below; the page stores it when its view loads.
std::weak_ptr<UIKit::UIView>& stickyTopBar();

// A view of a message row that stays in sight while the row scrolls under the top bar: its top is
// kept at or below the bar (priority 500), its bottom at or above a point of its row (priority
// 750), on top of its normal place (priority 250, the owner's). The sticky view is the one that
// mixes this in, handed to each call.
class AgentStickyable {
  public:
    virtual ~AgentStickyable() = default;

    const std::optional<StickyConstraintInfo>& bottomConstraintConfig() const { return bottomConstraintConfig_; }
    const std::optional<StickyConstraintInfo>& topConstraintConfig() const { return topConstraintConfig_; }
    const UIKit::NSLayoutConstraintPtr& bottomConstraint() const { return bottomConstraint_; }
    const UIKit::NSLayoutConstraintPtr& topConstraint() const { return topConstraint_; }
    bool stickeyEnable() const { return stickeyEnable_; }

    // From the view's didMoveToWindow: its top at least `offset` below the top bar, when the view
    // is in a window that shares a tree with the bar.
    void stickBelowTopBar(UIKit::UIView& view, UIKit::CGFloat offset);
    // The bottom constraint from its description (made again on every call).
    void setBottomSticky(UIKit::UIView& view, const StickyConstraintInfo& info);
    // On: inactive constraints are made again from their descriptions (their targets still in the
    // view's tree) and activated. Off: active ones are deactivated, kept for a later switch on.
    void setStickeyEnable(UIKit::UIView& view, bool enable);

  private:
    std::optional<StickyConstraintInfo> bottomConstraintConfig_;
    std::optional<StickyConstraintInfo> topConstraintConfig_;
    UIKit::NSLayoutConstraintPtr bottomConstraint_;
    UIKit::NSLayoutConstraintPtr topConstraint_;
    bool stickeyEnable_ = true;
};
