#pragma once

#include "src/network/BizData.hpp"
#include "src/network/BizResponseError.hpp"
#include "src/network/UnknownBizCodeError.hpp"
#include "src/models/ServerModels/User.hpp"

#include <cstdint>
#include <expected>
#include <variant>

// The phone binding of a new Apple or WeChat account: both answer alike, so one reading serves both.
namespace MobileVerificationOutcome {

struct SignedIn {
    ServerModels::User user;
};
template <class C>
using Value = std::variant<SignedIn, C, Http::UnknownBizCodeError<C>>;

// A decodable biz_data's own "biz_code" decides, whatever it holds; an undecodable one (its body
// reported, the error dropped) leaves the envelope's code to decide, split by the known set. 1000
// and 1001 sign in, and then a biz_data that still cannot be read is the call's error.
template <class T, class C>
std::expected<Value<C>, Http::BizResponseError> read(const Http::BizData<T, C>& result) {
    std::int64_t examined = 0;
    if (const auto inner = result.decodeBizData()) {
        examined = inner->biz_code;
    } else {
        const auto known = result.knownBizCode();
        if (!known) return Value<C>{known.error()};
        examined = known->rawValue;
    }
    if (examined != 1000 && examined != 1001) return Value<C>{C(examined)};
    auto payload = result.decodeBizData();
    if (!payload) return std::unexpected(std::move(payload.error()));
    return Value<C>{SignedIn{std::move(payload->user)}};
}

}  // namespace MobileVerificationOutcome
