/*
 * Turns one server-sent event into a typed Chunk. Chunk::fromSseMessage compares the event name
 * and passes the data to decodeAs, which runs the matching record's decode function and wraps the
 * result. Unknown names, missing data and data that does not decode end as error chunks, so the
 * caller has one type to handle.
 */
#include "src/chat/CompletionChunk.hpp"

#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"
#include "platform/json/JSONValue.hpp"
#include "platform/json/RawEnum.hpp"

#include <boost/json/value.hpp>

template <>
struct Foundation::RawEnum<ServerModels::Completion::CloseChunk::ClickBehavior> {
    static constexpr std::string_view name = "ClickBehavior";
    // The strings follow the order of the enumerators, so index 0, retry, matches
    // ClickBehavior::retry. Keep the two lists in step.
    static constexpr std::array<std::string_view, 2> values{"retry", "none"};
};

namespace ServerModels::Completion {

using Foundation::JSONNode;
using Foundation::JSONObjectDecoder;
using ErrorType = VTEvent::Properties::ChunkProcessErrorType;

// Every field is optional, so an event without a response id still decodes.
ReadyChunk ReadyChunk::decode(const JSONNode& node) {
    const JSONObjectDecoder o(node);
    ReadyChunk chunk;
    chunk.request_message_id = o.optional<std::int64_t>("request_message_id");
    chunk.response_message_id = o.optional<std::int64_t>("response_message_id");
    chunk.ban_edit = o.optional<bool>("ban_edit");
    return chunk;
}

TitleChunk TitleChunk::decode(const JSONNode& node) {
    const JSONObjectDecoder o(node);
    return TitleChunk{o.required<std::string>("content")};
}

ToastChunk ToastChunk::decode(const JSONNode& node) {
    const JSONObjectDecoder o(node);
    ToastChunk chunk;
    chunk.type = o.optional<std::string>("type");
    chunk.content = o.required<std::string>("content");
    return chunk;
}

// type and content must be present; a hint lacking either becomes an error chunk with the name
// hint.
HintChunk HintChunk::decode(const JSONNode& node) {
    const JSONObjectDecoder o(node);
    HintChunk chunk;
    chunk.type = o.required<std::string>("type");
    chunk.content = o.required<std::string>("content");
    chunk.clear_response = o.optional<bool>("clear_response");
    return chunk;
}

UpdateSessionChunk UpdateSessionChunk::decode(const JSONNode& node) {
    const JSONObjectDecoder o(node);
    return UpdateSessionChunk{o.optional<double>("updated_at")};
}

UpdateParentMessage UpdateParentMessage::decode(const JSONNode& node) {
    const JSONObjectDecoder o(node);
    return UpdateParentMessage{o.required("chat_message", &ServerModels::Message::decode)};
}

namespace {

CloseChunk::ClickBehavior decodeClickBehavior(const JSONNode& node) {
    return Foundation::decodeRawEnum<CloseChunk::ClickBehavior>(node, std::nullopt);
}

// Shared by every event kind: the record of `T` from the data bytes, or an error chunk.
template <class T, class Make>
Chunk decodeAs(std::string eventName, std::optional<Foundation::Data>&& data, T (*decode)(const JSONNode&),
               Make make) {
    // data refers to the message's own bytes, which stay in place while they are decoded. They are
    // moved on only afterwards, into the error chunk or to make.
    if (!data) return Chunk(ErrorChunk{std::move(eventName), ErrorType::parseError, std::nullopt});
    auto record = Foundation::decodeJSON<T>(data->view(), decode);
    if (!record) return Chunk(ErrorChunk{std::move(eventName), ErrorType::parseError, std::move(data)});
    return make(std::move(*record), std::move(data));
}

}  // namespace

CloseChunk CloseChunk::decode(const JSONNode& node) {
    const JSONObjectDecoder o(node);
    return CloseChunk{o.optional("click_behavior", &decodeClickBehavior)};
}

Chunk Chunk::fromSseMessage(SseMessage message) {
    std::string name = message.event.value_or("");
    auto& data = message.data;
    // Drops the raw bytes, since only deltas and error chunks carry them further.
    const auto plain = [](auto record, std::optional<Foundation::Data>&&) { return Chunk(std::move(record)); };

    // Moving name here is harmless to the comparisons below, because a branch that moves it also
    // returns.
    if (name == "ready") return decodeAs<ReadyChunk>(std::move(name), std::move(data), &ReadyChunk::decode, plain);
    // The data must still be there: a finish event without any becomes a parseError chunk.
    if (name == "finish") {
        // Any well-formed JSON will do; nothing is read from it.
        if (data && Foundation::JSONValue::parse(data->view())) return Chunk(FinishChunk{});
        return Chunk(ErrorChunk{std::move(name), ErrorType::parseError, std::move(data)});
    }
    if (name == "title") return decodeAs<TitleChunk>(std::move(name), std::move(data), &TitleChunk::decode, plain);
    if (name == "close") return decodeAs<CloseChunk>(std::move(name), std::move(data), &CloseChunk::decode, plain);
    if (name == "toast") return decodeAs<ToastChunk>(std::move(name), std::move(data), &ToastChunk::decode, plain);
    if (name == "hint") return decodeAs<HintChunk>(std::move(name), std::move(data), &HintChunk::decode, plain);
    if (name == "update_parent_message") {
        // Unwraps the record, so the chunk holds the bare message, the variant entry that belongs
        // to updateParent.
        const auto parent = [](UpdateParentMessage record, std::optional<Foundation::Data>&&) {
            return Chunk(std::move(record.chat_message));
        };
        return decodeAs<UpdateParentMessage>(std::move(name), std::move(data), &UpdateParentMessage::decode, parent);
    }
    if (name == "update_session") {
        return decodeAs<UpdateSessionChunk>(std::move(name), std::move(data), &UpdateSessionChunk::decode, plain);
    }
    // An event without a name is a delta too. If its data does not decode, the error chunk has an
    // empty eventName.
    if (name == "delta" || name.empty()) {
        const auto delta = [](ServerModels::POV pov, std::optional<Foundation::Data>&& raw) {
            return Chunk(DeltaChunk{std::move(pov), std::move(raw)});
        };
        return decodeAs<ServerModels::POV>(std::move(name), std::move(data), &ServerModels::POV::decode, delta);
    }
    // An unknown name keeps its data undecoded, so the error report can include a sample of it.
    return Chunk(ErrorChunk{std::move(name), ErrorType::unknownEvent, std::move(data)});
}

}  // namespace ServerModels::Completion
