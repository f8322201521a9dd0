#pragma once

#include "src/models/ServerModels/Response/ChatHistoryMessages.hpp"
#include "src/network/BizCode.hpp"

namespace ServerModels::Response::Traits {
struct ChatHistoryMessagesBizCode {
    static constexpr std::span<const std::int64_t> nonFailure{BizCodeLists::zero};
};
}  // namespace ServerModels::Response::Traits

// The business code of a history answer: 0 the history follows, 1 the conversation is gone.
struct ServerModels::Response::ChatHistoryMessages::BizCode
    : BizCodeType<ServerModels::Response::Traits::ChatHistoryMessagesBizCode> {
    using BizCodeType::BizCodeType;
    constexpr BizCode(BizCodeType base) : BizCodeType(base) {}  // NOLINT: from the decoded base
    static BizCode decode(const Foundation::JSONNode& node) { return BizCodeType::decode(node); }
};
