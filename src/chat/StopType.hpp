#pragma once

#include "src/models/AppModels/MessageId.hpp"

namespace Sse {

// How a running stream's stop is obtained: for an answer known in advance, never, or from the stream
// itself (the ready event's answer, then the answer's id at the first delta).
struct StopType {
    enum class Case { messageId, none, fromStream };
    Case kind = Case::fromStream;
    AppModels::MessageId id = 0;

    static StopType messageId(AppModels::MessageId id) { return {Case::messageId, id}; }
    static StopType none() { return {Case::none, 0}; }
    static StopType fromStream() { return {Case::fromStream, 0}; }
};

}  // namespace Sse
