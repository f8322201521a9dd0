#pragma once

#include "platform/uikit/CGAffineTransform.hpp"
#include "platform/uikit/Geometry.hpp"

namespace UIKit {

class UIView;

// What is on screen for a view at this moment of the animation clock: its model values, or those
// of an animation still running (alpha, position and transform move; other changes show at once).
struct UIViewPresentationState {
    CGFloat alpha = 1;
    CGPoint center;
    CGAffineTransform transform;
};

UIViewPresentationState presentationState(const UIView& view);
// Animations in flight (the window host's timed mode only).
std::size_t runningPresentationCount();

}  // namespace UIKit
