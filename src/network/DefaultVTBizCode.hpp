#pragma once

#include "src/network/BizCode.hpp"
#include "src/network/Http.hpp"

namespace BizCodes::Specs {
struct Default {
    static constexpr std::span<const std::int64_t> nonFailure{BizCodeLists::zero};
};
}  // namespace BizCodes::Specs

// The business-code type of endpoints without codes of their own.
struct Http::DefaultVTBizCode : BizCodeType<BizCodes::Specs::Default> {
    using BizCodeType::BizCodeType;
    constexpr DefaultVTBizCode(BizCodeType base) : BizCodeType(base) {}  // NOLINT: from the decoded base
    static DefaultVTBizCode decode(const Foundation::JSONNode& node) { return BizCodeType::decode(node); }
};
