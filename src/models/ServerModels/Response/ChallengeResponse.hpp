#pragma once

#include <string_view>

#include "platform/json/JSONDecodingError.hpp"
#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/Response/Challenge.hpp"

namespace ServerModels::Response {

// The business data of the signed-in challenge request.
struct ChallengeResponse {
    Challenge challenge;

    static ChallengeResponse decode(const Foundation::JSONNode& node);
    static Foundation::JSONResult<ChallengeResponse> fromJSON(std::string_view text);
};

}  // namespace ServerModels::Response
