#pragma once

#include "src/events/VTEventProperties.hpp"
#include "src/chat/ErrorInfo.hpp"
#include "src/chat/StreamEndType.hpp"
#include "src/models/AppModels/Message.hpp"

#include <memory>
#include <optional>

namespace Sse {

// The outcome of one run of a stream, for the flow that started it.
struct StreamEnd {
    StreamEndType type;
    bool didRecvDelta = false;
    bool needAutoResume = false;
    // The texts of an error end that has some to show.
    std::optional<ErrorInfo> errorInfo;
    // How far a failed stream had come; none once the answer reached a final status.
    std::optional<VTEvent::Properties::StreamErrorStage> streamStage;
    // The copy that a detached stream went on filling.
    std::shared_ptr<AppModels::Message> detachedAgent;
    bool didCreatedSse = false;
    bool didStopped = false;
};

}  // namespace Sse
