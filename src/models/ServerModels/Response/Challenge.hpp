#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json/JSONDecodingError.hpp"
#include "platform/json/JSONNode.hpp"
#include "src/models/ServerModels/Response/ChallengeAlgorithm.hpp"

namespace ServerModels::Response {

// A proof-of-work challenge as the service sends it. Every key is required; it is only decoded.
struct Challenge {
    ChallengeAlgorithm algorithm = ChallengeAlgorithm::unknown;
    std::string challenge;  // the target digest, 64 hexadecimal digits
    std::string salt;
    std::string signature;
    std::int64_t difficulty = 0;
    std::int64_t expire_at = 0;
    double expire_after = 0;  // milliseconds

    static Challenge decode(const Foundation::JSONNode& node);
    static Foundation::JSONResult<Challenge> fromJSON(std::string_view text);
};

}  // namespace ServerModels::Response
