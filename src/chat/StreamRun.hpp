#pragma once

#include "src/chat/ChunkDispatcher.hpp"
#include "src/chat/ResumeTrigger.hpp"
#include "src/chat/ServerBehavior.hpp"
#include "src/chat/SseReporter.hpp"
#include "src/chat/StopAction.hpp"
#include "src/chat/StopType.hpp"
#include "src/chat/StreamBaseInfo.hpp"
#include "src/chat/StreamingSseContext.hpp"

#include <memory>
#include <optional>

namespace Sse {

// The state of one run of a stream, shared by the runner, its chunk dispatcher (which keeps the
// stage, the flags of what arrived and the answer being written), its stop and detach blocks and
// its end handling. Main actor only.
struct StreamRun {
    std::shared_ptr<StreamingSseContext> context;
    StreamKind kind = StreamKind::completion;
    bool isAutoResume = false;
    StopType stopType;
    std::optional<ResumeTrigger> resumeTrigger;

    std::shared_ptr<SseReporter> reporter;
    std::shared_ptr<StreamBaseInfo> baseInfo;
    std::shared_ptr<StopHolder> stopBlock = makeStopHolder();
    std::shared_ptr<ChunkDispatcher> dispatcher;
    // Set when the stop block runs.
    bool didStopped = false;
};

}  // namespace Sse
