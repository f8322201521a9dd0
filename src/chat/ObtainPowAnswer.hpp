#pragma once

#include "platform/concurrency/Task.hpp"
#include "src/chat/PreSendSseContext.hpp"
#include "src/network/ChallengResponse.hpp"

#include <memory>
#include <optional>

namespace Sse {

// Registers the attempt as one being prepared (no stop offered), then fetches the proof-of-work
// answer of its request. On failure, once at least a second has passed since it began, the
// conversation is idle again, the failure is written on the messages and the attempt is gone: none.
Concurrency::Task<std::optional<AppModels::ChallengResponse>> obtainPowAnswer(std::shared_ptr<PreSendSseContext> context);

}  // namespace Sse
