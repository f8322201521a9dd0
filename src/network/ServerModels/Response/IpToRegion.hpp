#pragma once

#include "platform/json/JSONNode.hpp"

#include <string>

namespace ServerModels::Response {

// The business data of the region request: the caller's IP address and its two-letter country code.
struct IpToRegion {
    std::string ip;
    std::string code;
    static IpToRegion decode(const Foundation::JSONNode& node);
};

}  // namespace ServerModels::Response
