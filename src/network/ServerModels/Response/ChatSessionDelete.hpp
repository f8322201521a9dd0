#pragma once

#include "platform/json/JSONNode.hpp"

namespace ServerModels::Response {

// The business data of a deletion: never read, so any value (null included) will do.
struct ChatSessionDelete {
    static constexpr bool decodesFromNull = true;
    static ChatSessionDelete decode(const Foundation::JSONNode&) { return {}; }
};

}  // namespace ServerModels::Response
