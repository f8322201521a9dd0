#pragma once

#include "src/events/VTEventProperties.hpp"

#include <optional>

namespace Sse {

// The state of the user's stop of one running stream.
struct StopContext {
    bool isStopping = false;
    // Media-clock seconds of the first stop that succeeded, and why it was asked for.
    std::optional<double> firstStopTime;
    std::optional<VTEvent::Properties::StopStreamReason> firstStopReason;
    bool isFirstTimePendingStop = false;
};

}  // namespace Sse
