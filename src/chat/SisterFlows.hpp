#pragma once

#include "platform/concurrency/Task.hpp"
#include "src/chat/PreparedStream.hpp"
#include "src/chat/SendFlows.hpp"
#include "src/chat/StopType.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace Sse {

using PreparedRegenerate = PreparedStream<AppModels::Request::Regenerate>;
using PreparedEdit = PreparedStream<AppModels::Request::EditMessage>;
using PreparedContinue = std::pair<std::shared_ptr<StreamingSseContext>, StopType>;

// A new branch of the answer's prompt: a placeholder answer, the branch shown until now recorded.
// None when refused (creating, no network), when the prompt is gone, or when the proof of work failed.
Concurrency::Task<std::optional<PreparedRegenerate>> prepareRegenerateStream(
    std::shared_ptr<AppModels::Session> session, std::shared_ptr<AppModels::Message> answer,
    std::shared_ptr<StreamAccount> accountContext, OperationSet operations, Transaction transaction);

// An edited prompt that names the service message it replaces (the edit target). `user` is the
// local message holding the edited prompt.
Concurrency::Task<std::optional<PreparedEdit>> prepareEditStream(std::shared_ptr<AppModels::Session> session,
                                                                 std::shared_ptr<StreamAccount> accountContext,
                                                                 AppModels::MessageId editTarget,
                                                                 std::shared_ptr<AppModels::Message> user,
                                                                 OperationSet operations, Transaction transaction);

// An edited prompt that never reached the service: sent again as a new prompt, re-parented under the
// chosen parent.
Concurrency::Task<std::optional<PreparedCompletion>> prepareLocalEditStream(
    std::shared_ptr<StreamAccount> accountContext, std::shared_ptr<AppModels::Message> user,
    std::shared_ptr<AppModels::Session> session, std::optional<AppModels::MessageId> parentId,
    std::optional<std::string> audioId, OperationSet operations, Transaction transaction);

// The continuation of a cut-off answer, with the stop type to run it with. An answer that still has
// an earlier stream is taken over from it first; a content-filtered end of that stream, or a stop
// while waiting for it, ends the flow with none.
Concurrency::Task<std::optional<PreparedContinue>> prepareContinueStream(std::shared_ptr<AppModels::Session> session,
                                                                         std::shared_ptr<AppModels::Message> answer,
                                                                         std::shared_ptr<StreamAccount> accountContext,
                                                                         Transaction transaction);

}  // namespace Sse
