#pragma once

#include "platform/concurrency/Task.hpp"
#include "src/chat/AutoResumeTiming.hpp"
#include "src/chat/StreamingSseContext.hpp"

#include <memory>

namespace Sse {

// The automatic resume of a stream that ended while its answer was still being written: resume
// requests one after the other, at once after progress and a pause apart otherwise, until the answer
// ends, nothing arrives for longer than the window, the network goes, the user stops it, or another
// flow takes the answer over. Returns when the loop is over; the loop's entries are gone then.
Concurrency::Task<void> autoResume(std::shared_ptr<StreamingSseContext> context);

}  // namespace Sse
