#include "src/models/ServerModels/Response/ChallengeResponse.hpp"

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

ChallengeResponse ChallengeResponse::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    ChallengeResponse r;
    r.challenge = o.required("challenge", &Challenge::decode);
    return r;
}

Foundation::JSONResult<ChallengeResponse> ChallengeResponse::fromJSON(std::string_view text) {
    return Foundation::decodeJSON(text, &decode);
}

}  // namespace ServerModels::Response
