#pragma once

#include <cstddef>

#include "platform/concurrency/Executor.hpp"
#include "platform/uikit/Geometry.hpp"

namespace UIKit {

class UIView;

// The blinking of an input's caret: shown for 0.6 s, hidden for the next 0.6 s, and shown at
// once again whenever it moves or the text changes, as a person typing expects. It keeps the time of
// the animation clock, so it blinks only where a window host steps that clock; drawn anywhere else
// (a snapshot), the caret shows. Each drawing asks for one wake at the next change, so a window that
// draws no frames (hidden) is woken once at most.
class CaretBlink {
  public:
    CaretBlink() = default;
    ~CaretBlink() { wake_.cancel(); }
    CaretBlink(const CaretBlink&) = delete;
    CaretBlink& operator=(const CaretBlink&) = delete;

    // Whether `view`'s caret, at `location` in a text of `length` and drawn in `caret` of its bounds,
    // shows in the frame drawn now.
    bool shows(const UIView& view, std::size_t location, std::size_t length, const CGRect& caret);

  private:
    double since_ = -1;
    std::size_t location_ = 0;
    std::size_t length_ = 0;
    // When the wake asked for comes, on the animation clock, and the place it draws again.
    double wakeAt_ = -1;
    CGRect wakeRect_;
    Concurrency::TimerToken wake_;
};

}  // namespace UIKit
