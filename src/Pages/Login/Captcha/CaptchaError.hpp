#pragma once

#include "platform/vendor/CaptchaClient.hpp"

namespace CaptchaManagerTypes {

// Why no captcha answer came: which captcha was asked (the domestic slider or the international
// one) and how it ended.
struct CaptchaError {
    enum class Kind { shumei, hcaptcha };
    Kind kind = Kind::shumei;
    Vendor::CaptchaClient::Failure failure;
    friend bool operator==(const CaptchaError&, const CaptchaError&) = default;
};

}  // namespace CaptchaManagerTypes
