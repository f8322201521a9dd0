#pragma once

#include "platform/foundation/Data.hpp"
#include "platform/json/JSONNode.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/chat/ContentType.hpp"
#include "src/chat/POV.hpp"
#include "src/chat/SseMessage.hpp"
#include "src/models/ServerModels/Message.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace ServerModels::Completion {

// Made from the response head, never from an event.
struct HttpResponseChunk {
    Http::ContentType contentType = Http::ContentType::stream;
    std::string traceId;
    double startTime = 0;  // media-clock seconds when the stream request was set up
};

struct ReadyChunk {
    std::optional<std::int64_t> request_message_id;
    std::optional<std::int64_t> response_message_id;
    std::optional<bool> ban_edit;
    static ReadyChunk decode(const Foundation::JSONNode& node);
};

struct TitleChunk {
    std::string content;
    static TitleChunk decode(const Foundation::JSONNode& node);
};

struct DeltaChunk {
    ServerModels::POV pov;
    std::optional<Foundation::Data> raw;  // the event's data as received, for error reports
};

struct ToastChunk {
    std::optional<std::string> type;
    std::string content;
    static ToastChunk decode(const Foundation::JSONNode& node);
};

struct HintChunk {
    std::string type;
    std::string content;
    std::optional<bool> clear_response;
    static HintChunk decode(const Foundation::JSONNode& node);
};

struct UpdateSessionChunk {
    std::optional<double> updated_at;  // seconds since 1970
    static UpdateSessionChunk decode(const Foundation::JSONNode& node);
};

struct UpdateParentMessage {
    ServerModels::Message chat_message;
    static UpdateParentMessage decode(const Foundation::JSONNode& node);
};

struct CloseChunk {
    enum class ClickBehavior { retry, none };
    std::optional<ClickBehavior> click_behavior;
    static CloseChunk decode(const Foundation::JSONNode& node);
};

struct ErrorChunk {
    std::string eventName;  // empty when the event had none
    VTEvent::Properties::ChunkProcessErrorType errorType = VTEvent::Properties::ChunkProcessErrorType::parseError;
    std::optional<Foundation::Data> data;
};

struct FinishChunk {};

// One decoded stream event. Events that cannot be used become `error` chunks.
class Chunk {
public:
    enum class Case { httpResponse, ready, title, delta, toast, hint, updateSession, updateParent, close, error, finish };
    using Value = std::variant<HttpResponseChunk, ReadyChunk, TitleChunk, DeltaChunk, ToastChunk, HintChunk,
                               UpdateSessionChunk, ServerModels::Message, CloseChunk, ErrorChunk, FinishChunk>;

    explicit Chunk(Value value) : value(std::move(value)) {}

    // Never fails: the event name picks the kind, the data decodes as that kind's record.
    static Chunk fromSseMessage(SseMessage message);

    Case kind() const { return static_cast<Case>(value.index()); }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&value);
    }

    Value value;
};

}  // namespace ServerModels::Completion
