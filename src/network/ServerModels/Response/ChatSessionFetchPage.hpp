#pragma once

#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/Session.hpp"
#include "src/network/BizCode.hpp"

#include <vector>

namespace ServerModels::Response {

namespace Traits {
struct ChatSessionFetchPageErrorCode {
    static constexpr std::span<const std::int64_t> nonFailure{BizCodeLists::zero};
    static constexpr std::int64_t knownList[] = {0, 1, 2};
    static constexpr std::span<const std::int64_t> known{knownList};
};
}  // namespace Traits

// One page of the conversation list, in list order.
struct ChatSessionFetchPage {
    // 0 the page follows; 1 and 2 are failures; any other code is unknown. No toasts of its own.
    using ErrorCode = BizCodeType<Traits::ChatSessionFetchPageErrorCode>;

    std::vector<Session> chat_sessions;
    bool has_more = false;

    static ChatSessionFetchPage decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
