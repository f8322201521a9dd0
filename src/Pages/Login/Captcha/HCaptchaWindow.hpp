#pragma once

#include "platform/uikit/UIWindow.hpp"

#include <functional>
#include <memory>

class HCaptchaWindowViewController;

// The international captcha's window above the app: clear, visible at once and taking touches, with
// its controller as the root. onExit runs when the exit begins, onExited when it has faded out.
class HCaptchaWindow final : public UIKit::UIWindow {
  public:
    HCaptchaWindow(const std::shared_ptr<UIKit::UIWindowScene>& windowScene, std::function<void()> onExit,
                   std::function<void()> onExited);
    std::string_view className() const override { return "HCaptchaWindow"; }

    const std::shared_ptr<HCaptchaWindowViewController> vc;
};
