#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <functional>
#include <vector>

#include "platform/host/SdlWindow.hpp"
#include "platform/uikit/Geometry.hpp"

namespace UIKit {
class UIView;
class UIWindow;
}

namespace Render::detail {

// Turns desktop input into the application's: the mouse as touch 1 on the topmost window that
// takes it (a right click as a touch of the secondary button), the wheel as scrolling of the scroll view under the pointer, text and editing keys to
// the focused text input.
class HostInput {
public:
    explicit HostInput(double pointsPerPixel) : pointsPerPixel_(pointsPerPixel) {}

    // Whether what the person saw under a point (screen points) is still there, for the event at an
    // index of a batch: a touch acts only on the layout it was aimed at. For a wheel turn `wheeled`
    // is the scroll view that would take it, and the question is only whether the frame showed that
    // view under the point: a turn that comes before the last one's scroll is drawn still scrolls.
    using AsSeen =
        std::function<bool(std::size_t index, UIKit::CGPoint point, const UIKit::UIView* wheeled)>;

    // Windows from back to front.
    void handle(const HostEvent& event, const std::vector<UIKit::UIWindow*>& windows, double now);
    // Delivers events taken from the desktop together, in order. Each touch down, lift and wheel turn
    // is first checked with asSeen, all of them before any is delivered: what delivering one changes
    // is the app's answer to it, not a layout the person aimed the next at. A touch whose layout has
    // changed under it is dropped with its moves and lift; a lift whose layout has changed cancels
    // its touch; such a wheel turn scrolls nothing.
    void deliver(const std::vector<HostEvent>& events, const std::vector<UIKit::UIWindow*>& windows,
                 double now, const AsSeen& asSeen);
    // Held touches were moved on to this time: later events are delivered no earlier.
    void heldUntil(double time) { floor_ = std::max(floor_, time); }
    bool quitRequested() const { return quit_; }
    // A finger is down: held touches move on with time (a long press).
    bool touching() const { return touching_ != nullptr; }

private:
  void handle(const HostEvent& event, const std::vector<UIKit::UIWindow*>& windows, double now, bool asSeen);
  UIKit::CGPoint toPoints(double x, double y) const { return {x * pointsPerPixel_, y * pointsPerPixel_}; }
  // When an event happened, as the views get it: its own time where it has one, never later than
  // its delivery nor earlier than what was delivered before.
  double timeOf(const HostEvent& event, double now);
  double pointsPerPixel_;
  UIKit::UIWindow* touching_ = nullptr;
  // The button that holds the touch down: the other one's presses and releases meanwhile do nothing.
  HostEvent::Button touchButton_ = HostEvent::Button::primary;
  UIKit::CGPoint pointer_;
  bool quit_ = false;
  double floor_ = -std::numeric_limits<double>::infinity();
};

}  // namespace Render::detail
