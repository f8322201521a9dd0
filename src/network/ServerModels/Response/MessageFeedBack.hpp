#pragma once

#include "platform/json/JSONNode.hpp"
#include "src/network/BizCode.hpp"

namespace ServerModels::Response {

// The business data of a feedback answer: never read, so any value (null included) will do.
struct MessageFeedBack {
    static constexpr bool decodesFromNull = true;
    static MessageFeedBack decode(const Foundation::JSONNode&) { return {}; }
};

namespace Traits {
struct MessageFeedBackBizCode {
    static constexpr std::span<const std::int64_t> nonFailure{BizCodeLists::zero};
};
}  // namespace Traits

// The business code of a feedback answer: 0 rated, 1 the conversation is gone, 2 nothing to do.
using MessageFeedBackBizCode = BizCodeType<Traits::MessageFeedBackBizCode>;

}  // namespace ServerModels::Response
