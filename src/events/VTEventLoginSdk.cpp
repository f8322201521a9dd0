/*
 * Reports the outcome of outside sign-in, device-id and captcha requests, each as one event
 * through `send`.
 */
#include "src/events/VTEvent.hpp"

namespace VTEvent {

void trackLoginSdkRequestResult(LoginSdkRequestType type, bool isSuccess,
                                std::optional<std::int64_t> errorCode,
                                std::optional<std::int64_t> timeElapsed) {
    PropertyMap properties{{"login_sdk_request_type", Properties::text(type)},
                           {"is_success", std::int64_t{isSuccess ? 1 : 0}}};
    // Independent of `isSuccess`: a code is sent whenever given, including 0, and a failure
    // without a code simply lacks the key. The elapsed time follows the same rule.
    if (errorCode) properties.emplace("login_sdk_request_error_code", *errorCode);
    if (timeElapsed) properties.emplace("time_elapsed", *timeElapsed);
    send("login_sdk_request_result", properties);
}

void trackDeviceIdError(const std::string& description) {
    send("shumei_get_device_id_error", {{"description", description}});
}

// Both texts are forwarded unchanged, so callers decide what detail enters the event.
void trackHcaptchaError(const std::string& type, const std::string& description) {
    send("hcaptcha_error", {{"hcaptcha_error_type", type}, {"description", description}});
}

void trackHcaptchaTokenResolved() {
    send("hcaptcha_token_resolved", {});
}

}  // namespace VTEvent
