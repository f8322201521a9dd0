#pragma once

#include "src/network/Http.hpp"

// The envelope head: {"code", "msg"?, "data"?: {"biz_code"?, "biz_msg"?}}.
struct Http::ResponseMeta {
    std::int64_t code = 0;
    std::optional<std::string> msg;
    std::optional<std::int64_t> bizCode;  // none when "data" or its "biz_code" is absent or null
    std::optional<std::string> bizMsg;
};
