#pragma once

#include "platform/vendor/CaptchaClient.hpp"

#include <string_view>

namespace Vendor {

// For tests that are not about the captcha: records the challenge and answers at once with the deployment
// setting "captcha.answer": a token, or "cancelled" or "failed" for those outcomes (empty: failed).
class RecordingCaptchaClient final : public CaptchaClient {
  public:
    static constexpr std::string_view answerSetting = "captcha.answer";

    void verify(const Challenge& challenge, Completion completion) override;
};

}  // namespace Vendor
