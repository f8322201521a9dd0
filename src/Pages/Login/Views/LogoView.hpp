#pragma once

#include "platform/uikit/UIImageView.hpp"

// The splash mark of the login entry screen, at its own size.
class LogoView final : public UIKit::UIImageView {
  public:
    LogoView();
    std::string_view className() const override { return "LogoView"; }
};
