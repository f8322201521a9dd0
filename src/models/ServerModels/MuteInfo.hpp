#pragma once

#include "platform/json/JSONNode.hpp"

#include <cstdint>
#include <optional>

namespace ServerModels {

// A mute as the service reports it in response data: {"is_muted", "mute_until"?}. Decoded only.
struct MuteInfo {
    std::int64_t is_muted = 0;         // 1: muted
    std::optional<double> mute_until;  // seconds since 1970

    static MuteInfo decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels
