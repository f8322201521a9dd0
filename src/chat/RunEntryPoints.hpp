#pragma once

#include "platform/concurrency/Task.hpp"
#include "src/chat/ResumeTrigger.hpp"
#include "src/chat/SseTransaction.hpp"
#include "src/chat/StopType.hpp"
#include "src/chat/StreamingSseContext.hpp"

#include <memory>

class StreamAccount;

namespace Sse {

// Each runs a prepared attempt to its end, then either hands it to the automatic resume or removes
// its streams from the conversation.
Concurrency::Task<void> runCompletionStream(std::shared_ptr<StreamingSseContext> context);
Concurrency::Task<void> runEditStream(std::shared_ptr<StreamingSseContext> context);
Concurrency::Task<void> runRegenerateStream(std::shared_ptr<StreamingSseContext> context);
// The message list's run of a continuation, with the stop type its flow returned.
Concurrency::Task<void> runContinueStream(std::shared_ptr<StreamingSseContext> context, StopType stopType);

// Reattaches to an answer the service is still writing. Does nothing for a prompt, a local answer,
// an answer whose prompt is not stored, or without a usable network (the button's trigger shows the
// network toast).
Concurrency::Task<void> resumeStream(std::shared_ptr<AppModels::Message> message,
                                     std::shared_ptr<AppModels::Session> session,
                                     std::shared_ptr<StreamAccount> accountContext, Transaction transaction,
                                     ResumeTrigger trigger);

}  // namespace Sse
