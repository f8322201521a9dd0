#pragma once

#include "platform/uikit/UIGestureRecognizer.hpp"
#include "src/foundation/TouchIntention.hpp"

// Notes where and when a touch on a button began, and fails at once: it never recognises and never
// holds up another recogniser.
class TouchIntentionRecognizer : public UIKit::UIGestureRecognizer {
  public:
    TouchIntentionRecognizer() = default;

    const TouchIntention& touchIntention() const { return intention_; }
    void touchesBegan(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent& event) override;

  private:
    TouchIntention intention_;
};
