#pragma once

#include "platform/json/RawEnum.hpp"

#include <array>
#include <string_view>

namespace CaptchaManagerTypes {

// Why a verification code is requested or checked; travels as its raw value.
enum class PassCodeScenario {
    register_,
    login,
    resetPassword,
    wechatBind,
    appleBind,
    unbindForRebind,
    bindForReBind
};

}  // namespace CaptchaManagerTypes

template <>
struct Foundation::RawEnum<CaptchaManagerTypes::PassCodeScenario> {
    static constexpr std::string_view name = "PassCodeScenario";
    static constexpr std::array<std::string_view, 7> values{
        "register",          "login",          "reset_password", "wechat_bind", "apple_bind",
        "unbind_for_rebind", "bind_for_rebind"};
};
