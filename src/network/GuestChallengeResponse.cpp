#include "src/network/GuestChallengeResponse.hpp"

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"

GuestChallengeResponse GuestChallengeResponse::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    GuestChallengeResponse r;
    r.guest_challenge = o.required("guest_challenge", &ServerModels::Response::Challenge::decode);
    return r;
}

Foundation::JSONResult<GuestChallengeResponse> GuestChallengeResponse::fromJSON(std::string_view text) {
    return Foundation::decodeJSON(text, &decode);
}
