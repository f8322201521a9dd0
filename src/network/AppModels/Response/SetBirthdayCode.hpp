#pragma once

#include "src/network/BizCode.hpp"

namespace AppModels::Response {

namespace SetBirthdayTraits {
struct Code {
    static constexpr std::int64_t nonFailureList[] = {0, 2};
    static constexpr std::span<const std::int64_t> nonFailure{nonFailureList};
};
}  // namespace SetBirthdayTraits

// The business code of a birthday: 0 accepted, 1 and 2 refused (2 is no failure of the request).
// It has no toasts of its own; the birthday step decides.
using SetBirthdayCode = BizCodeType<SetBirthdayTraits::Code>;

}  // namespace AppModels::Response
