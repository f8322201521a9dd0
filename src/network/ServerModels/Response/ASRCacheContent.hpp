#pragma once

#include "platform/json/JSONNode.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace ServerModels::Response {

// The kept result of one utterance: its text, or a failure code with the text to show for it.
struct ASRCacheContent {
    std::optional<std::string> text;
    std::optional<std::int64_t> code;
    std::optional<std::string> toast;

    static ASRCacheContent decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
