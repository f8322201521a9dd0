#pragma once

#include "platform/vendor/CaptchaClient.hpp"
#include "src/Pages/Login/Captcha/HCaptchaManager.hpp"

#include <variant>

namespace CaptchaManagerTypes {

// Why no captcha answer came: how the domestic slider or the international captcha ended.
struct CaptchaError {
    struct Shumei {
        Vendor::CaptchaClient::Failure error;
        friend bool operator==(const Shumei&, const Shumei&) = default;
    };
    struct Hcaptcha {
        HCaptchaManager::ValidationError error;
        friend bool operator==(const Hcaptcha&, const Hcaptcha&) = default;
    };
    using Value = std::variant<Shumei, Hcaptcha>;
    Value value;
    friend bool operator==(const CaptchaError&, const CaptchaError&) = default;
};

}  // namespace CaptchaManagerTypes
