#pragma once

#include "src/chat/ChatError.hpp"
#include "src/chat/ErrorInfo.hpp"
#include "src/chat/SseBehavior.hpp"
#include "src/chat/StreamEndType.hpp"
#include "src/network/AppModels/Request/SharedCompletion.hpp"

#include <optional>

namespace Sse {

using StreamKind = AppModels::Request::SharedCompletion::Case;

// The behaviour a stream's end asks for, by the kind of request: a global code for every kind; the
// business codes of a JSON answer by the kind's table (1 deletes the conversation, 3 reaches its
// limit, 5 mutes, 22 resumes into the service's answer). A body that code 22 needs and that does
// not decode is reported and gives none.
std::optional<SseBehavior> serverBehavior(StreamKind kind, const StreamEndType& end);

// The mute of a refusal: the end time from its body, or none when the body is missing or does not
// decode (which is reported). Always a mute.
SseBehavior makeMuteBehavior(const std::optional<Foundation::Data>& data,
                             const Http::ChatError::ReportBadResponseData& reportBadResponse);

// The texts of a stream error for the kind's business codes.
ErrorInfo errorInfo(StreamKind kind, const Http::ChatError& error);

}  // namespace Sse
