#pragma once

#include <vector>

#include "platform/host/SdlWindow.hpp"
#include "platform/uikit/Geometry.hpp"

namespace UIKit {
class UIWindow;
}

namespace Render::detail {

// Turns desktop input into the application's: the mouse as touch 1 on the topmost window that
// takes it, the wheel as scrolling of the scroll view under the pointer, text and editing keys to
// the focused text input.
class HostInput {
public:
    explicit HostInput(double pointsPerPixel) : pointsPerPixel_(pointsPerPixel) {}

    // Windows from back to front.
    void handle(const HostEvent& event, const std::vector<UIKit::UIWindow*>& windows, double now);
    bool quitRequested() const { return quit_; }
    // A finger is down: held touches move on with time (a long press).
    bool touching() const { return touching_ != nullptr; }

private:
    UIKit::CGPoint toPoints(double x, double y) const { return {x * pointsPerPixel_, y * pointsPerPixel_}; }
    double pointsPerPixel_;
    UIKit::UIWindow* touching_ = nullptr;
    UIKit::CGPoint pointer_;
    bool quit_ = false;
};

}  // namespace Render::detail
