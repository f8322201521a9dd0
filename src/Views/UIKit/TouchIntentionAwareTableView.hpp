#pragma once

#include "platform/uikit/UITableView.hpp"

#include <memory>

class TouchIntentionRecognizer;

// A table view for rows with buttons: a drag that starts on a button scrolls the list only when it
// is a quick, mostly vertical flick soon after touch-down; otherwise the button keeps the touch.
// Drags elsewhere scroll as usual.
class TouchIntentionAwareTableView : public UIKit::UITableView {
  public:
    explicit TouchIntentionAwareTableView(const UIKit::CGRect& frame = {},
                                          UIKit::UITableViewStyle style = UIKit::UITableViewStyle::plain);
    std::string_view className() const override { return "TouchIntentionAwareTableView"; }

    const std::shared_ptr<TouchIntentionRecognizer>& touchStartTimeRecognizer();
    bool gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& recognizer) override;

    // tan 30°: how far from vertical the flick may lean.
    static constexpr double directionTolerance = 0.5773502691896256;

  private:
    std::shared_ptr<TouchIntentionRecognizer> touchStartTimeRecognizer_;
};
