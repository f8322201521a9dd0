/*
 * Decodes the answer of a retitling; both keys are read as optional, so either may arrive without
 * the other.
 */
#include "src/network/ServerModels/Response/UpdateTitle.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

UpdateTitle UpdateTitle::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    UpdateTitle answer;
    answer.chat_session_updated_at = o.optional<double>("chat_session_updated_at");
    answer.title = o.optional<std::string>("title");
    return answer;
}

}  // namespace ServerModels::Response
