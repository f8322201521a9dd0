#include "src/models/ServerModels/Response/Challenge.hpp"

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

Challenge Challenge::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    Challenge c;
    c.algorithm = o.required("algorithm", &decodeChallengeAlgorithm);
    c.challenge = o.required<std::string>("challenge");
    c.salt = o.required<std::string>("salt");
    c.signature = o.required<std::string>("signature");
    c.difficulty = o.required<std::int64_t>("difficulty");
    c.expire_at = o.required<std::int64_t>("expire_at");
    c.expire_after = o.required<double>("expire_after");
    return c;
}

Foundation::JSONResult<Challenge> Challenge::fromJSON(std::string_view text) {
    return Foundation::decodeJSON(text, &decode);
}

}  // namespace ServerModels::Response
