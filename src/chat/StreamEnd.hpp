#pragma once

#include "src/chat/ChatError.hpp"
#include "src/app/VTEventProperties.hpp"
#include "src/models/AppModels/Message.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <variant>

namespace Sse {

// Why a resume of an unfinished answer starts.
enum class ResumeTrigger { foreground, networkSatisfy, history, button, debug };

// The "resume_trigger" value of a trigger; a developer's resume counts as the button.
constexpr std::string_view reportedName(ResumeTrigger trigger) {
    switch (trigger) {
        case ResumeTrigger::foreground: return "foreground";
        case ResumeTrigger::networkSatisfy: return "network_satisfy";
        case ResumeTrigger::history: return "history";
        case ResumeTrigger::button:
        case ResumeTrigger::debug: return "button";
    }
    return "button";
}

// How a stream ended: with its error, normally, or cancelled on the client.
class StreamEndType {
public:
    struct Finished {};
    struct Cancelled {};

    static StreamEndType error(Http::ChatError e) { return StreamEndType{std::move(e)}; }
    static StreamEndType finished() { return StreamEndType{Finished{}}; }
    static StreamEndType cancelled() { return StreamEndType{Cancelled{}}; }

    const Http::ChatError* chatError() const { return std::get_if<Http::ChatError>(&value); }
    bool isFinished() const { return std::holds_alternative<Finished>(value); }
    bool isCancelled() const { return std::holds_alternative<Cancelled>(value); }

    // An error of the request itself other than a transport failure: an HTTP status, a decoding
    // failure, a global code and the like.
    bool isNonTransportRequestError() const {
        const auto* e = chatError();
        const auto* other = e ? e->get<Http::ChatError::OtherError>() : nullptr;
        return other && other->error.kind != Http::BizResponseError::Case::afError;
    }

    std::variant<Http::ChatError, Finished, Cancelled> value;
};

// The outcome of one run of a stream, for the flow that started it.
struct StreamEnd {
    StreamEndType type;
    bool didRecvDelta = false;
    bool needAutoResume = false;
    std::optional<VTEvent::Properties::StreamErrorStage> streamStage;
    // The copy that a detached stream went on filling.
    std::shared_ptr<AppModels::Message> detachedAgent;
    bool didCreatedSse = false;
    bool didStopped = false;
};

// Why the first send of a new conversation did not start.
struct PreFirstCompletionError {
    struct CreateSessionError {
        std::string description;
    };
    struct SearchWithFile {};
    std::variant<CreateSessionError, SearchWithFile> value;
};

}  // namespace Sse
