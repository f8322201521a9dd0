#include "src/models/ServerModels/Response/ChatHistoryMessages.hpp"

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

namespace {
ChatHistoryMessages::CacheControl decodeCacheControl(const Foundation::JSONNode& node) {
    return Foundation::decodeRawEnum(node, std::optional(ChatHistoryMessages::CacheControl::unknown));
}
}  // namespace

ChatHistoryMessages ChatHistoryMessages::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    ChatHistoryMessages h;
    h.cache_control = o.required("cache_control", &decodeCacheControl);
    h.chat_messages = o.requiredArray("chat_messages", &Message::decode);
    h.chat_session = o.required("chat_session", &Session::decode);
    return h;
}

Foundation::JSONResult<ChatHistoryMessages> ChatHistoryMessages::fromJSON(std::string_view text) {
    return Foundation::decodeJSON(text, &decode);
}

}  // namespace ServerModels::Response
