#pragma once

#include "src/chat/StreamEnd.hpp"
#include "src/chat/StreamRun.hpp"

namespace Sse {

// The end of one run, once: carries out the service's requested behaviour, settles the answer and
// the prompt in one transaction (a failed local answer goes, a continuation that got nothing new
// gets its earlier status back, a cut-off answer is left for the automatic resume or marked
// interrupted), shows the toast the end calls for and reports the end. Main actor.
StreamEnd finishStream(const StreamEndType& end, const StreamRun& run);

// Whether an end may be resumed: a normal end, a time-out, or a request failure other than an HTTP
// status or a global code. A local cancel (the conversation's streams cancelled on the client) and
// a JSON refusal are not.
bool isResumableEnd(const StreamEndType& end);

}  // namespace Sse
