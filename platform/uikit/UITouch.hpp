#pragma once

#include <memory>
#include <set>
#include <vector>

#include "platform/uikit/Geometry.hpp"

namespace UIKit {

class UIView;
class UIWindow;
class UIGestureRecognizer;

enum class UITouchPhase { began, moved, stationary, ended, cancelled };

// The pointer buttons held for a touch. A finger counts as the primary button.
enum class UIEventButtonMask { primary = 1, secondary = 2 };

// One finger (or the mouse) on the screen.
class UITouch {
public:
    UITouchPhase phase = UITouchPhase::began;
    double timestamp = 0;
    int tapCount = 1;
    UIEventButtonMask buttonMask = UIEventButtonMask::primary;
    CGPoint locationInWindow;
    CGPoint previousLocationInWindow;
    std::weak_ptr<UIView> view;
    UIWindow* window = nullptr;
    std::vector<std::weak_ptr<UIGestureRecognizer>> gestureRecognizers;

    // In the given view's coordinates (null: the window's).
    CGPoint locationInView(const UIView* view) const;
    CGPoint previousLocationInView(const UIView* view) const;
};

class UIEvent {
public:
    double timestamp = 0;
    std::set<UITouch*> allTouches;
};

}  // namespace UIKit
