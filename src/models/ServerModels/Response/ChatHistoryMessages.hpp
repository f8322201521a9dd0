#pragma once

#include <vector>

#include "platform/json/RawEnum.hpp"
#include "src/models/ServerModels/Message.hpp"
#include "src/models/ServerModels/MessageReader.hpp"
#include "src/models/ServerModels/Session.hpp"

namespace Foundation {
template <class T>
class JSONStreamedArray;
}

namespace ServerModels::Response {

// The history of one session, the business data of the history endpoint. One message that fails to
// decode fails the whole record.
struct ChatHistoryMessages {
    // How `chat_messages` relates to the client's copy; any other text is `unknown`.
    enum class CacheControl { merge, replace, unknown };
    // The history endpoint's business code; defined with the endpoint.
    struct BizCode;

    CacheControl cache_control = CacheControl::unknown;
    std::vector<Message> chat_messages;
    Session chat_session;

    static ChatHistoryMessages decode(const Foundation::JSONNode& node);
    static Foundation::JSONResult<ChatHistoryMessages> fromJSON(std::string_view text);

    // A long history is mostly its messages: a caller that parses the text itself streams this member
    // and decodes the rest with the streamed messages.
    static constexpr std::string_view streamedMember = "chat_messages";
    using StreamedElement = Message;
    // Reads the messages of regular input without trees.
    using StreamedElementReader = MessageReader;
    static ChatHistoryMessages decode(const Foundation::JSONNode& node,
                                      Foundation::JSONStreamedArray<Message>& messages);
    friend bool operator==(const ChatHistoryMessages&, const ChatHistoryMessages&) = default;
};

}  // namespace ServerModels::Response

template <>
struct Foundation::RawEnum<ServerModels::Response::ChatHistoryMessages::CacheControl> {
    static constexpr std::string_view name = "CacheControl";
    static constexpr std::array<std::string_view, 3> values{"MERGE", "REPLACE", "unknown"};
};
