#include "src/models/ServerModels/Response/ChatHistoryMessages.hpp"

#include <array>

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

namespace {
ChatHistoryMessages::CacheControl decodeCacheControl(const Foundation::JSONNode& node) {
    return Foundation::decodeRawEnum(node, std::optional(ChatHistoryMessages::CacheControl::unknown));
}

template <class ReadMessages>
ChatHistoryMessages decodeHistory(const Foundation::JSONNode& node, const ReadMessages& readMessages) {
    const auto o = node.object();
    ChatHistoryMessages h;
    h.cache_control = o.required("cache_control", &decodeCacheControl);
    h.chat_messages = readMessages(o);
    h.chat_session = o.required("chat_session", &Session::decode);
    return h;
}

}  // namespace

ChatHistoryMessages ChatHistoryMessages::decode(const Foundation::JSONNode& node) {
    return decodeHistory(node, [](const Foundation::JSONObjectDecoder& o) {
        return o.requiredArray("chat_messages", &Message::decode);
    });
}

ChatHistoryMessages ChatHistoryMessages::decode(const Foundation::JSONNode& node,
                                                Foundation::JSONStreamedArray<Message>& messages) {
    return decodeHistory(node,
                         [&messages](const Foundation::JSONObjectDecoder& o) { return messages.required(o); });
}

Foundation::JSONResult<ChatHistoryMessages> ChatHistoryMessages::fromJSON(std::string_view text) {
    // Each message is decoded as soon as it is parsed.
    MessageReader reader;
    const std::array<std::string_view, 1> path{streamedMember};
    Foundation::JSONStreamedArray<Message> messages(path, &Message::decode, &reader);
    const auto decodeTop = [&messages](const Foundation::JSONNode& node) { return decode(node, messages); };
    return Foundation::decodeJSONStreaming<ChatHistoryMessages>(text, messages, decodeTop);
}

}  // namespace ServerModels::Response
