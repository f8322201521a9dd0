#pragma once

#include "src/chat/PreSendSseContext.hpp"
#include "src/chat/SseBehavior.hpp"

namespace Sse {

// Carries out a behaviour for an attempt (its account context and conversation), on the main actor:
// mute the account; take over the service's answer; sign out or show the forced update for a
// global code; treat the conversation as deleted; mark it full.
void apply(const SseBehavior& behavior, const PreSendSseContext& context);

}  // namespace Sse
