#pragma once

#include "src/network/BizCode.hpp"

namespace ServerModels::Response {

// A namespace for the business code of the sign-out everywhere; its only success code is 0.
namespace UsersLogoutAllSessions {
namespace Traits {
struct BizCode {
    static constexpr std::int64_t nonFailureList[] = {0};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
};
}  // namespace Traits
using BizCode = BizCodeType<Traits::BizCode>;
}  // namespace UsersLogoutAllSessions

}  // namespace ServerModels::Response
