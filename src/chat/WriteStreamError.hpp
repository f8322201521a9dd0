#pragma once

#include "src/chat/ErrorInfo.hpp"
#include "src/chat/PreSendSseContext.hpp"
#include "src/models/AppModels/SessionTransactionModifier.hpp"

#include <memory>
#include <optional>
#include <string>

namespace Sse {

// Puts a failed attempt on the messages while its answer still has a local id: the placeholder goes,
// the child that the attempt displaced is current again when it is still a branch, and a local
// prompt is marked failed (in the transaction's follow-up). A prompt that the service confirmed
// gets the toast instead. An answer with a service id is left to the end handling. Main actor.
void writeStreamError(const std::shared_ptr<AppModels::SessionTransactionModifier>& transaction,
                      std::optional<bool> canRetry, const std::optional<ErrorInfo>& errorInfo,
                      const PreSendSseContext& context);

// A local user message gets the hint (unless it has one already) and the retry offer.
void markUserMessageFailed(AppModels::Message& user, const std::string& hint, bool retryable);

}  // namespace Sse
