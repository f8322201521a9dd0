#pragma once

#include "platform/json/RawEnum.hpp"

#include <array>
#include <string_view>

namespace AppModels::Request {

// The language of the message that carries a verification code.
enum class BizLocale { cn, en };

// cn exactly for the locale identifier "zh_CN"; every other identifier, other Chinese ones too, is en.
BizLocale bizLocale(std::string_view localeIdentifier);
// The same for the current locale.
BizLocale currentBizLocale();

}  // namespace AppModels::Request

template <>
struct Foundation::RawEnum<AppModels::Request::BizLocale> {
    static constexpr std::string_view name = "BizLocale";
    static constexpr std::array<std::string_view, 2> values{"zh_CN", "en_US"};
};
