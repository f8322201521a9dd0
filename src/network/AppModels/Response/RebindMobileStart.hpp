#pragma once

#include "platform/json/JSONNode.hpp"

#include <string>

namespace AppModels::Response {

// The opened number change: the number now bound, as the service shows it, and the change's ticket.
struct RebindMobileStart {
    std::string old_mobile_number;
    std::string ticket;
    static RebindMobileStart decode(const Foundation::JSONNode& node);
};

}  // namespace AppModels::Response
