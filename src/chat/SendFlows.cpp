/*
 * Turns a prompt into a request that is ready to stream, for a conversation the service has yet to
 * create or for one it already has. Both flows put a local prompt and placeholder answer into the
 * conversation's store, commit the reloaded path, fill the request from the prompt and chosen
 * operations, then share a last step that obtains the proof of work and wraps the request. The
 * pair is thus shown before that proof is awaited. The second flow also picks the parent answer
 * and decides whether the new prompt preempts it.
 */
#include "src/chat/SendFlows.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "src/chat/ClientStreamId.hpp"
#include "src/chat/LocalMessages.hpp"
#include "src/chat/ObtainPowAnswer.hpp"
#include "src/chat/ReportPidFake.hpp"
#include "src/chat/StreamAccount.hpp"
#include "src/chat/StreamClock.hpp"
#include "src/chat/StreamGuards.hpp"
#include "src/chat/StreamPresenter.hpp"
#include "src/chat/StreamSessionList.hpp"

namespace Sse {

namespace {

using AppModels::Message;
using AppModels::MessageStatus;
using Scenario = VTEvent::Properties::StreamScenario;

// Keeps the order of the attachments; no files give an empty list.
std::vector<std::string> fileIds(const FileList& files) {
    std::vector<std::string> ids;
    ids.reserve(files.size());
    for (const auto& file : files) ids.push_back(file->id);
    return ids;
}

// Shows the prompt and its placeholder answer: the user message under `parentId`, the answer one
// below it.
std::pair<std::shared_ptr<Message>, std::shared_ptr<Message>> insertLocalPair(AppModels::Session& session,
                                                                            const UserPrompt& prompt,
                                                                            AppModels::MessageId parentId,
                                                                            const FileList& files) {
    auto user = makeUserMessage(session, prompt, parentId, files);
    // The answer takes the next lower id: a prompt with id -4 gets an answer with id -5.
    auto agent = makeAgentMessage(*user, user->id - 1);
    session.insertMessage(user);
    session.insertMessage(agent);
    return {std::move(user), std::move(agent)};
}

// Steps shared by both flows once the request's fields are filled: the attempt's context, its proof
// of work, the wrapped request.
Concurrency::Task<std::optional<PreparedCompletion>> finishPreparation(
    std::shared_ptr<StreamAccount> accountContext, std::shared_ptr<AppModels::Session> session,
    std::shared_ptr<Message> user, std::shared_ptr<Message> agent, AppModels::Request::ChatCompletion request,
    double startTime, std::string clientStreamId, Transaction transaction) {
    // Both optional arguments stay empty for a new prompt. The moved values are reached through
    // the context from here on; the request stays a separate local because the answer must be
    // joined to it first.
    auto context = std::make_shared<PreSendSseContext>(std::move(accountContext), std::move(session), std::move(user),
                                                       std::move(agent), std::nullopt, std::nullopt, startTime,
                                                       std::move(clientStreamId), transaction, Scenario::completion);
    auto obtaining = obtainPowAnswer(context);
    auto answer = co_await std::move(obtaining);
    // Without an answer no streaming context is made, so the caller receives none and has nothing
    // to start.
    if (!answer) co_return std::nullopt;
    // Must precede the move of the request in the return below, which would leave this call an
    // emptied request.
    auto streaming = context->streamingContext(AppModels::Request::SharedCompletion::completion(request, *answer));
    co_return PreparedCompletion{std::move(request), std::move(streaming)};
}

}  // namespace

// A null parent, as in a conversation without an earlier answer, preempts nothing. A parent with
// any status other than these three gives false.
bool preempts(const Message* parent) {
    if (!parent) return false;
    return parent->status == MessageStatus::wip || parent->status == MessageStatus::incomplete ||
           parent->status == MessageStatus::interrupted;
}

// Walks the current path from its newest message backwards and returns null when no answer
// qualifies, which the second flow treats as a prompt under the root.
std::shared_ptr<Message> lastConfirmedAnswer(const AppModels::Session& session) {
    const auto path = session.currentPathMessages();
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const auto& message = *it;
        if (message->role != AppModels::MessageRole::assistant) continue;
        // Ids below -1 are skipped unless they are the root's. With path ids 1 (prompt), 2
        // (answer), -2 (prompt), -3 (answer), the walk passes over -3 for its id and -2 for its
        // role, and returns 2.
        if (message->id >= -1 || message->id == AppModels::rootMessageId) return message;
    }
    return nullptr;
}

// The parameters are taken by value because they are used after the first suspension, when the
// caller's own variables may be gone.
Concurrency::Task<std::expected<std::optional<PreparedCompletion>, PreFirstCompletionError>> prepareCompletionStream(
    std::shared_ptr<AppModels::Session> local, std::shared_ptr<StreamAccount> accountContext, UserPrompt prompt,
    FileList files, OperationSet operations, Transaction transaction, std::function<void()> refreshComposer) {
    Concurrency::MainActor::assertIsolated();
    const bool search = operations.contains(ChatOperationType::search);
    // Checked before anything changes, so a refusal leaves the draft, the attachments and the chat
    // state as they were.
    if (!files.empty() && search && !accountContext->allowFileWithSearch()) {
        showInfoToast("messageSearchWithFileError");
        co_return std::unexpected(PreFirstCompletionError{PreFirstCompletionError::SearchWithFile{}});
    }

    // Set before the suspension, so code that runs while the service answers sees the creation in
    // progress. The failure and success paths both return it to idle.
    local->chatState = AppModels::Session::ChatState::creating;
    auto creating = accountContext->createSession(transaction);
    auto created = co_await std::move(creating);
    if (!created) {
        created.error().showDefaultToast(false);
        local->chatState = AppModels::Session::ChatState::idle;
        co_return std::unexpected(PreFirstCompletionError{PreFirstCompletionError::CreateSessionError{created.error()}});
    }
    const auto session = *created;
    session->clientStatus.createFromCurrentClient = true;

    // Cleared once the creation has succeeded; after a failure the user still has the draft and
    // the uploads to try again.
    local->clearUploading();
    local->clientStatus.draftPrompt.clear();
    local->chatState = AppModels::Session::ChatState::idle;

    if (const auto list = accountContext->streamSessionList()) list->insertCreatedSession(session, local);
    // Follows the clearing above, since the composer is refreshed from the draft and would
    // otherwise show the sent text again.
    if (refreshComposer) refreshComposer();

    auto [user, agent] = insertLocalPair(*session, prompt, AppModels::rootMessageId, files);
    const auto transactionModifier = AppModels::SessionTransactionModifier::make(session);
    // The path is resolved after the pair is in the store, so that it can include the two new
    // messages.
    transactionModifier->reloadPath(session->resolveCurrentPath(), AppModels::SessionPathRefreshType::reload(true, true));
    session->commit(transactionModifier);
    StreamPresenter::shared()->endComposerEditing();

    // Taken after the conversation exists, so the time spent creating it is not counted, while the
    // wait for the proof of work is.
    const double startTime = StreamClock::shared().now();
    auto clientStreamId = makeClientStreamId();
    AppModels::Request::ChatCompletion request;
    request.chat_session_id = session->id;
    request.audio_id = prompt.audioId;
    request.prompt = prompt.text;
    request.ref_file_ids = fileIds(files);
    request.thinking_enabled = operations.contains(ChatOperationType::reasoning);
    request.search_enabled = search;
    // A conversation created a moment ago has no earlier answer to replace. For the same reason
    // the parent id is left unset.
    request.preempt = false;

    auto finishing = finishPreparation(std::move(accountContext), session, std::move(user), std::move(agent),
                                       std::move(request), startTime, std::move(clientStreamId), transaction);
    co_return co_await std::move(finishing);
}

Concurrency::Task<std::optional<PreparedCompletion>> prepareCompletionStream(
    std::shared_ptr<StreamAccount> accountContext, std::shared_ptr<AppModels::Session> session,
    std::optional<AppModels::MessageId> parentId, UserPrompt prompt, FileList files, std::function<void()> afterInsert,
    OperationSet operations, Transaction transaction) {
    Concurrency::MainActor::assertIsolated();
    std::shared_ptr<Message> parent;
    // An id that is not in the store is handled like a missing one: the parent falls back to the
    // last confirmed answer.
    if (parentId) {
        if (const auto found = session->messageStore.find(*parentId); found != session->messageStore.end()) {
            parent = found->second;
        }
    }
    if (!parent) parent = lastConfirmedAnswer(*session);

    auto [user, agent] = insertLocalPair(*session, prompt, parent ? parent->id : AppModels::rootMessageId, files);
    const auto modifier = AppModels::SessionTransactionModifier::make(session);
    modifier->reloadPath(session->resolveCurrentPath(), AppModels::SessionPathRefreshType::normal(false, true, true));
    StreamPresenter::shared()->endComposerEditing();
    // The parent gained a child through the inserted prompt, so its update joins the path reload
    // in the same commit.
    if (parent) modifier->updateMessage(parent, AppModels::MessageUpdateType{AppModels::MessageUpdateType::children});
    session->commit(modifier);
    session->clearUploading();
    session->clientStatus.draftPrompt.clear();
    // Runs after the uploads and the draft are cleared, so the callback sees the conversation in
    // its state after sending.
    if (afterInsert) afterInsert();

    auto clientStreamId = makeClientStreamId();
    const double startTime = StreamClock::shared().now();
    AppModels::Request::ChatCompletion request;
    request.chat_session_id = session->id;
    request.audio_id = prompt.audioId;
    if (parent) request.parent_message_id = parent->id;
    request.prompt = prompt.text;
    request.ref_file_ids = fileIds(files);
    request.thinking_enabled = operations.contains(ChatOperationType::reasoning);
    request.search_enabled = operations.contains(ChatOperationType::search);
    // For example, a prompt sent under an answer that is still wip asks for preemption; one
    // without a parent does not.
    request.preempt = preempts(parent.get());

    // Reads the parent id from the request, so it has to come before the request is moved into the
    // last step.
    reportPidFake(*session, request.parent_message_id, false);
    auto finishing = finishPreparation(std::move(accountContext), session, std::move(user), std::move(agent),
                                       std::move(request), startTime, std::move(clientStreamId), transaction);
    co_return co_await std::move(finishing);
}

}  // namespace Sse
