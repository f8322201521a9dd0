#pragma once

#include "platform/vendor/HCaptcha.hpp"

namespace Vendor {

// For tests that are not about the captcha: records the challenge (as the recording captcha client
// does, kind "widget") and answers on the next turn with the deployment setting "captcha.answer": a
// token, "cancelled" for a closed challenge, or "failed" (or nothing) for an unexpected error.
class RecordingHCaptcha final : public HCaptcha, public std::enable_shared_from_this<RecordingHCaptcha> {
  public:
    static Factory factory();

    explicit RecordingHCaptcha(Config config) : config_(std::move(config)) {}
    void onEvent(EventHandler) override {}
    void configureWebView(std::function<void(WebKit::WKWebView&)>) override {}
    void validate(UIKit::UIView& view, bool resetOnError, Completion completion) override;
    void stop() override;

  private:
    Config config_;
    Completion completion_;
};

}  // namespace Vendor
