#pragma once

#include <array>
#include <memory>

#include "platform/uikit/UIView.hpp"

// Three dots shown while an answer has nothing to show yet.
class MessageLoadingView : public UIKit::UIView {
  public:
    MessageLoadingView();
    std::string_view className() const override { return "MessageLoadingView"; }

    bool show = false;
    // Shows or hides the dots as `show` says.
    void apply();

  private:
    std::array<std::shared_ptr<UIKit::UIView>, 3> dots_;
};
