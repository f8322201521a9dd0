#pragma once

#include "platform/uikit/UIView.hpp"

#include <functional>
#include <memory>

// A short hop: the view rises by the height (its absolute value) in a fifth of the duration, then
// springs back over the rest.
struct ViewJump {
    UIKit::CGFloat height = 12;
    double duration = 0.5;
    UIKit::CGFloat dampingRatio = 0.5;
    UIKit::CGFloat initialVelocity = 0;
    UIKit::UIViewAnimationOptions options = UIKit::UIViewAnimationOptions::none;
};

// Runs the hop on the main thread (queued there when called from another), then the completion.
void jump(const std::shared_ptr<UIKit::UIView>& view, const ViewJump& description,
          std::function<void()> completion = nullptr);
