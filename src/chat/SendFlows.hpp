#pragma once

#include "platform/concurrency/Task.hpp"
#include "src/chat/PreFirstCompletionError.hpp"
#include "src/chat/PreparedStream.hpp"
#include "src/chat/SseTransaction.hpp"
#include "src/chat/UserPrompt.hpp"
#include "src/network/ChatOperationType.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class StreamAccount;

namespace Sse {

using OperationSet = std::set<ChatOperationType>;
using FileList = std::vector<std::shared_ptr<AppModels::Message::File>>;
using PreparedCompletion = PreparedStream<AppModels::Request::ChatCompletion>;

// The first prompt of a conversation that the service does not have yet: creates it, lists it,
// shows the prompt and its placeholder answer, registers the attempt and builds its request. None
// when the proof of work failed. `refreshComposer` stands for the chat page's weak view model: it
// refreshes the composer from the emptied draft (an empty function when the page is gone).
Concurrency::Task<std::expected<std::optional<PreparedCompletion>, PreFirstCompletionError>> prepareCompletionStream(
    std::shared_ptr<AppModels::Session> session, std::shared_ptr<StreamAccount> accountContext, UserPrompt prompt,
    FileList files, OperationSet operations, Transaction transaction, std::function<void()> refreshComposer);

// A prompt in an existing conversation, or the resend of a failed one under its parent id. None
// when the proof of work failed.
Concurrency::Task<std::optional<PreparedCompletion>> prepareCompletionStream(
    std::shared_ptr<StreamAccount> accountContext, std::shared_ptr<AppModels::Session> session,
    std::optional<AppModels::MessageId> parentId, UserPrompt prompt, FileList files, std::function<void()> afterInsert,
    OperationSet operations, Transaction transaction);

// Whether a new prompt replaces an answer that is not finished.
bool preempts(const AppModels::Message* parent);

// The parent of a new prompt on the current path: the last answer the service has confirmed.
std::shared_ptr<AppModels::Message> lastConfirmedAnswer(const AppModels::Session& session);

}  // namespace Sse
