/*
 * Reads the single required key as a double, so fractions of a second in the time are kept.
 */
#include "src/network/ServerModels/Response/ChatSessionUpdatePinned.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

ChatSessionUpdatePinned::Body ChatSessionUpdatePinned::Body::decode(const Foundation::JSONNode& node) {
    return {node.object().required<double>("chat_session_updated_at")};
}

}  // namespace ServerModels::Response
