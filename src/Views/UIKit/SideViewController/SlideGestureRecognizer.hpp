#pragma once

#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "src/foundation/TouchIntention.hpp"

#include <string_view>

// The sidebar's pan: it notes where and when a touch began when it landed on a button or in the
// composer, so that the container can ask whether a drag from there is a quick flick.
class SlideGestureRecognizer : public UIKit::UIPanGestureRecognizer {
  public:
    using UIKit::UIPanGestureRecognizer::UIPanGestureRecognizer;

    const TouchIntention& touchIntention() const { return intention_; }
    void touchesBegan(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent& event) override;

    // Whether the view is, or lies in, the composer (its input area view).
    static bool isInComposer(const UIKit::UIView* view);
    // The class names of the composer's input area view and of its prompt field, which this layer
    // cannot include.
    static constexpr std::string_view composerClassName = "VTInputAreaView";
    static constexpr std::string_view promptFieldClassName = "VTTextInputView";

  private:
    TouchIntention intention_;
};
