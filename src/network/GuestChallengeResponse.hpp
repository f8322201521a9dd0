#pragma once

#include "platform/json/JSONDecodingError.hpp"
#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/Response/Challenge.hpp"

#include <string_view>

// The business data of the guest-challenge request.
struct GuestChallengeResponse {
    ServerModels::Response::Challenge guest_challenge;

    static GuestChallengeResponse decode(const Foundation::JSONNode& node);
    static Foundation::JSONResult<GuestChallengeResponse> fromJSON(std::string_view text);
};
