/*
 * Reads one required string; the braces fill the struct by position, so chat_session_id must stay
 * first.
 */
#include "src/network/ServerModels/Response/ShareFork.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

ShareFork ShareFork::decode(const Foundation::JSONNode& node) {
    return {node.object().required<std::string>("chat_session_id")};
}

}  // namespace ServerModels::Response
