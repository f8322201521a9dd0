/*
 * Turns a touch's stored window points into a view's coordinates at each call, a null source view
 * standing for the window.
 */
#include "platform/uikit/UITouch.hpp"

#include "platform/uikit/UIView.hpp"

namespace UIKit {

CGPoint UITouch::locationInView(const UIView* v) const {
    return v ? v->convertPointFrom(locationInWindow, nullptr) : locationInWindow;
}

CGPoint UITouch::previousLocationInView(const UIView* v) const {
    return v ? v->convertPointFrom(previousLocationInWindow, nullptr) : previousLocationInWindow;
}

}  // namespace UIKit
