/*
 * Decodes a shared conversation; title and messages are required, while a missing hint leaves the
 * field empty. Message::decode reads the elements of the array.
 */
#include "src/network/ServerModels/Response/ShareContent.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

ShareContent ShareContent::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    ShareContent content;
    content.title = o.required<std::string>("title");
    content.hint = o.optional<std::string>("hint");
    content.messages = o.requiredArray("messages", &Message::decode);
    return content;
}

}  // namespace ServerModels::Response
