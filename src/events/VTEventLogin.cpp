/*
 * Sends the sign-in pages' events, building each map from enum texts and adding optional values
 * only when the caller gave them, so an absent key means "not known" and differs from 0.
 */
#include "src/events/VTEvent.hpp"

namespace VTEvent {

void trackLoginButtonClick(Properties::LoginButtonName buttonName, Properties::PageName pageName) {
    send("login_button_click",
         {{"login_button_name", Properties::text(buttonName)}, {"page_name", Properties::text(pageName)}});
}

void trackLoginRequestResult(Properties::LoginRequestType type, bool isSuccess,
                             std::optional<std::int64_t> timeElapsed) {
    // The conditional yields an `int`; the braces widen it to the 64-bit integer used for numbers
    // in these maps.
    PropertyMap properties{{"login_request_type", Properties::text(type)},
                           {"is_success", std::int64_t{isSuccess ? 1 : 0}}};
    if (timeElapsed) properties.emplace("time_elapsed", *timeElapsed);
    send("login_request_result", properties);
}

void trackPageShow(Properties::PageName pageName, std::optional<bool> isCN, std::optional<bool> hasWechat,
                   std::optional<bool> hasOneTap) {
    PropertyMap properties{{"page_name", Properties::text(pageName)}};
    // `value` asks whether the flag was given, `*value` what it is: nothing adds no key, false
    // adds 0, true adds 1. It writes into `properties` by reference, so it has to run before
    // `send`.
    const auto flag = [&properties](const char* key, std::optional<bool> value) {
        if (value) properties.emplace(key, std::int64_t{*value ? 1 : 0});
    };
    flag("is_cn", isCN);
    flag("has_wechat", hasWechat);
    flag("has_one_tap", hasOneTap);
    send("page_show", properties);
}

void trackSmsCodeButtonClick(Properties::PageName pageName) {
    send("sms_code_button_click", {{"page_name", Properties::text(pageName)}});
}

}  // namespace VTEvent
