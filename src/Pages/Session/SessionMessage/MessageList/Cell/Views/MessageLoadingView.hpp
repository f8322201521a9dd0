#pragma once

#include <array>
#include <memory>

#include "platform/uikit/UIView.hpp"

// Three pulsing dots shown while an answer has nothing to show yet.
class MessageLoadingView : public UIKit::UIView {
  public:
    MessageLoadingView();
    std::string_view className() const override { return "MessageLoadingView"; }

    bool show = false;
    // Shows or hides the dots as `show` says; shown dots pulse.
    void apply();
    // Starts the pulse once: later calls leave it running in its phase.
    void startAnimation();

    const std::array<std::shared_ptr<UIKit::UIView>, 3>& balls() const { return balls_; }

  private:
    std::array<std::shared_ptr<UIKit::UIView>, 3> balls_;
};
