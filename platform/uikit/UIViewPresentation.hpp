#pragma once

#include <optional>

#include "platform/uikit/CGAffineTransform.hpp"
#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIColor.hpp"

namespace UIKit {

class UIView;

// What is on screen for a view at this moment of the animation clock: its model values, or those
// of the animations still running on it. Hit testing and layout use the model; painting uses this.
struct UIViewPresentationState {
    CGFloat alpha = 1;
    CGPoint center;
    CGAffineTransform transform;
    CGRect bounds;
    // The view's colour resolved for its traits, else its layer's.
    std::optional<CGColor> backgroundColor;
    CGFloat cornerRadius = 0;
    CGFloat borderWidth = 0;
    CGColor borderColor{0, 0, 0, 1};
    float shadowOpacity = 0;
};

UIViewPresentationState presentationState(const UIView& view);
// Views with animations in flight (the window host's timed mode only).
std::size_t runningPresentationCount();

}  // namespace UIKit
