/*
 * Prepares the streams that follow up on messages already in a session: another answer to a
 * prompt, an edited prompt, an edited prompt that is still local, and the continuation of an
 * answer. Each flow checks its guards before it touches the session, then changes the messages and
 * commits, and only then builds the request and the context handed back to the caller. The first
 * three insert a placeholder answer and suspend on a proof of work. The continue flow reuses the
 * answer itself and may first wait for an earlier stream to end, sharing a stopped flag with its
 * stop action meanwhile.
 */
#include "src/chat/SisterFlows.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "src/chat/ClientStreamId.hpp"
#include "src/chat/LocalMessages.hpp"
#include "src/chat/ObtainPowAnswer.hpp"
#include "src/chat/PreSendStream.hpp"
#include "src/chat/ReportPidFake.hpp"
#include "src/chat/SessionStream.hpp"
#include "src/chat/StreamClock.hpp"
#include "src/chat/StreamGuards.hpp"
#include "src/chat/StreamPresenter.hpp"

namespace Sse {

namespace {

using AppModels::Message;
using AppModels::MessageStatus;
using AppModels::MessageUpdateType;
using Scenario = VTEvent::Properties::StreamScenario;
using Request = AppModels::Request::SharedCompletion;

// The flows that resend a prompt clear its hint and its retry mark together, so both are announced
// in one update.
constexpr std::int64_t hintAndRetry = MessageUpdateType::hint | MessageUpdateType::retry;

// An unknown id gives null, which the callers turn into a refusal or a fallback.
std::shared_ptr<Message> stored(const AppModels::Session& session, AppModels::MessageId id) {
    const auto found = session.messageStore.find(id);
    return found == session.messageStore.end() ? nullptr : found->second;
}

// Only the first request fragment counts. A message without one gives an empty prompt, which the
// callers send as it is.
std::string firstRequestText(const Message& message) {
    for (const auto& fragment : message.fragments) {
        if (const auto request = fragment.request()) return request->content;
    }
    return "";
}

// Wraps one change in a transaction of its own. The caller changes the message first and then
// names in `type` what it changed.
void commitUpdate(const std::shared_ptr<AppModels::Session>& session, const std::shared_ptr<Message>& message,
                  std::int64_t type) {
    const auto modifier = AppModels::SessionTransactionModifier::make(session);
    modifier->updateMessage(message, MessageUpdateType{type});
    session->commit(modifier);
}

// A placeholder answer for the prompt under the next local id, inserted as a new branch.
std::shared_ptr<Message> insertPlaceholder(AppModels::Session& session, const Message& user) {
    auto agent = makeAgentMessage(user, nextLocalMessageId(session));
    session.insertMessage(agent);
    return agent;
}

// The context, its proof of work, the wrapped request; none when the proof of work failed.
template <class Body, class Wrap>
Concurrency::Task<std::optional<PreparedStream<Body>>> finishWithPow(std::shared_ptr<PreSendSseContext> context,
                                                                     Body request, Wrap wrap) {
    auto obtaining = obtainPowAnswer(context);
    auto answer = co_await std::move(obtaining);
    // The callers have committed their placeholder by now, so a none from here, unlike one from
    // their guards, comes after the session was changed.
    if (!answer) co_return std::nullopt;
    // The wrapper works on a copy of the request, because the original is moved into the result on
    // the next line.
    auto streaming = context->streamingContext(wrap(request, std::move(*answer)));
    co_return PreparedStream<Body>{std::move(request), std::move(streaming)};
}

// How the wait for an earlier stream of a continued answer ended.
struct Next {
    // A filtered end settles the answer, a cancelled one means a stop came during the wait, and
    // `continue_` lets the flow go on to its request.
    enum class Case { contentFilter, cancelled, continue_ };
    Case kind = Case::continue_;
    // Set for the first two cases and null for `continue_`. The content filter case dereferences
    // it without a check.
    std::shared_ptr<Message> detachedAgent;
};

// What the continue flow, its stop action and its wait share.
struct ContinueState {
    // Goes from false to true once and is never cleared. The wait reads it to tell a stop from an
    // ordinary end, and the flow reads it again after the wait.
    bool stopped = false;
};

}  // namespace

Concurrency::Task<std::optional<PreparedRegenerate>> prepareRegenerateStream(
    std::shared_ptr<AppModels::Session> session, std::shared_ptr<Message> answer,
    std::shared_ptr<StreamAccount> accountContext, OperationSet operations, Transaction transaction) {
    Concurrency::MainActor::assertIsolated();
    if (!ensureNotCreating(*session) || !isNetworkReachable(true)) co_return std::nullopt;
    const auto user = stored(*session, answer->parentId);
    if (!user) co_return std::nullopt;
    std::optional<PreSendSseContext::ChildIdRecord> childIdRecord;
    // Read before the placeholder goes in, because that adds another branch under the same prompt.
    // If prompt 4 was showing answer 5, the record is (4, 5); a prompt with no current child
    // leaves it empty.
    if (const auto current = user->child.current()) childIdRecord = std::pair(user->id, *current);
    StreamPresenter::shared()->endComposerEditing();

    auto agent = insertPlaceholder(*session, *user);
    const auto modifier = AppModels::SessionTransactionModifier::make(session);
    // The path is resolved after the insertion, so that the placeholder is taken into account.
    modifier->reloadPath(session->resolveCurrentPath(), AppModels::SessionPathRefreshType::normal(false, true, true));
    session->commit(modifier);

    const double startTime = StreamClock::shared().now();
    auto clientStreamId = makeClientStreamId();
    AppModels::Request::Regenerate request;
    request.chat_session_id = session->id;
    // The request names the existing answer; the local id of the placeholder is not sent.
    request.child_message_id = answer->id;
    request.search_enabled = operations.contains(ChatOperationType::search);
    request.thinking_enabled = operations.contains(ChatOperationType::reasoning);

    // No origin status is passed: the placeholder is new and has no earlier status to go back to.
    auto context = std::make_shared<PreSendSseContext>(std::move(accountContext), session, user, std::move(agent),
                                                       std::nullopt, childIdRecord, startTime,
                                                       std::move(clientStreamId), transaction, Scenario::regenerate);
    auto finishing = finishWithPow(std::move(context), std::move(request), [](auto body, auto challenge) {
        return Request::regenerate(std::move(body), std::move(challenge));
    });
    co_return co_await std::move(finishing);
}

Concurrency::Task<std::optional<PreparedEdit>> prepareEditStream(std::shared_ptr<AppModels::Session> session,
                                                                 std::shared_ptr<StreamAccount> accountContext,
                                                                 AppModels::MessageId editTarget,
                                                                 std::shared_ptr<Message> user,
                                                                 OperationSet operations, Transaction transaction) {
    Concurrency::MainActor::assertIsolated();
    if (!ensureNotCreating(*session)) co_return std::nullopt;
    // The edited text must live in a local message. The message it replaces is named separately by
    // `editTarget`.
    if (!AppModels::isLocalMessageId(user->id)) co_return std::nullopt;
    const auto target = stored(*session, editTarget);
    // Both the replaced message and its parent must still be in the session. This is checked
    // before the placeholder is inserted, so a refusal leaves the session as it was.
    if (!target || !stored(*session, target->parentId)) co_return std::nullopt;

    auto agent = insertPlaceholder(*session, *user);
    const auto modifier = AppModels::SessionTransactionModifier::make(session);
    modifier->reloadPath(session->resolveCurrentPath(), AppModels::SessionPathRefreshType::normal(false, true, true));
    // The prompt's marks are cleared in the same transaction as the path reload, so one commit
    // carries both the placeholder and the cleaned prompt.
    user->clientStatus.hint.reset();
    user->clientStatus.canRetry = false;
    modifier->updateMessage(user, MessageUpdateType{hintAndRetry});
    session->commit(modifier);

    const double startTime = StreamClock::shared().now();
    auto clientStreamId = makeClientStreamId();
    AppModels::Request::EditMessage request;
    request.chat_session_id = session->id;
    // The id comes from the replaced message and the text from the local one. The text must be
    // read here, because `user` is moved into the context below.
    request.message_id = editTarget;
    request.prompt = firstRequestText(*user);
    request.search_enabled = operations.contains(ChatOperationType::search);
    request.thinking_enabled = operations.contains(ChatOperationType::reasoning);

    auto context =
        std::make_shared<PreSendSseContext>(std::move(accountContext), session, std::move(user), std::move(agent),
                                            std::nullopt, std::nullopt, startTime, std::move(clientStreamId),
                                            transaction, Scenario::edit);
    auto finishing = finishWithPow(std::move(context), std::move(request), [](auto body, auto challenge) {
        return Request::editMessage(std::move(body), std::move(challenge));
    });
    co_return co_await std::move(finishing);
}

Concurrency::Task<std::optional<PreparedCompletion>> prepareLocalEditStream(
    std::shared_ptr<StreamAccount> accountContext, std::shared_ptr<Message> user,
    std::shared_ptr<AppModels::Session> session, std::optional<AppModels::MessageId> parentId,
    std::optional<std::string> audioId, OperationSet operations, Transaction transaction) {
    Concurrency::MainActor::assertIsolated();
    if (!ensureNotCreating(*session)) co_return std::nullopt;
    // Only a prompt of the user that still has a local id may be sent again as new.
    if (user->role != AppModels::MessageRole::user || !AppModels::isLocalMessageId(user->id)) co_return std::nullopt;

    // The parent is chosen in order: the caller's, the last confirmed answer, the root. An id that
    // is not in the session falls through just like a missing one, and the flow is refused only
    // when even the root is absent.
    std::shared_ptr<Message> parent = parentId ? stored(*session, *parentId) : nullptr;
    if (!parent) parent = lastConfirmedAnswer(*session);
    if (!parent) parent = stored(*session, AppModels::rootMessageId);
    if (!parent) co_return std::nullopt;
    const bool parentIsRoot = parent->id == AppModels::rootMessageId;

    auto clientStreamId = makeClientStreamId();
    auto agent = insertPlaceholder(*session, *user);
    const auto modifier = AppModels::SessionTransactionModifier::make(session);
    modifier->reloadPath(session->resolveCurrentPath(), AppModels::SessionPathRefreshType::normal(false, true, true));

    auto prompt = user;
    // If the path is A, B, P and P is this prompt, it is re-parented in place. If the path ends
    // elsewhere, for example at B, a copy takes the prompt's place under the chosen parent.
    const bool lastOnPath = !session->currentPath.empty() && session->currentPath.back() == user->id;
    if (lastOnPath) {
        user->clientStatus.hint.reset();
        user->clientStatus.canRetry = false;
        modifier->updateMessage(user, MessageUpdateType{hintAndRetry});
        user->parentId = parent->id;
    } else {
        // Evaluated before the prompt is swapped, so it describes the path as it was.
        const bool pathEndedAtParent = !session->currentPath.empty() && session->currentPath.back() == parent->id;
        // From here on `prompt` is the message to send; the request and the context below must use
        // it and not `user`, which leaves the session.
        prompt = user->copy(false);
        prompt->clientStatus.hint.reset();
        prompt->clientStatus.canRetry = false;
        prompt->parentId = parent->id;
        // The old prompt goes out before the copy comes in, so the session does not hold both at
        // once.
        session->removeMessage(user);
        session->insertMessage(prompt);
        // When the path ended at the parent, the parent is already part of it and its children
        // have just changed, so it needs an update of its own.
        if (pathEndedAtParent) modifier->updateMessage(parent, MessageUpdateType{MessageUpdateType::children});
    }
    session->insertMessage(agent);
    // Resolved only after the prompt and the placeholder are in their final places. A parent
    // chosen by the caller selects its branch; otherwise the current path is resolved again.
    const auto path = parentId ? session->selectBranch(*parentId) : session->resolveCurrentPath();
    modifier->reloadPath(path, AppModels::SessionPathRefreshType::normal(true, true, true));
    session->commit(modifier);

    const double startTime = StreamClock::shared().now();
    AppModels::Request::ChatCompletion request;
    request.chat_session_id = session->id;
    request.audio_id = std::move(audioId);
    // A prompt directly under the root is sent without a parent id, while one under answer 12
    // sends 12.
    if (!parentIsRoot) request.parent_message_id = parent->id;
    request.prompt = firstRequestText(*prompt);
    // A prompt without a file list leaves the ids unset, whereas an empty list sends an empty
    // list. Each entry must be non-null.
    if (prompt->files) {
        std::vector<std::string> ids;
        for (const auto& file : *prompt->files) ids.push_back(file->id);
        request.ref_file_ids = std::move(ids);
    }
    request.thinking_enabled = operations.contains(ChatOperationType::reasoning);
    request.search_enabled = operations.contains(ChatOperationType::search);
    // The root is passed as null, in line with the parent id left unset above.
    request.preempt = preempts(parentIsRoot ? nullptr : parent.get());
    // Reads the parent id from the request, so it has to come after that field is filled.
    reportPidFake(*session, request.parent_message_id, true);

    auto context = std::make_shared<PreSendSseContext>(std::move(accountContext), session, prompt, std::move(agent),
                                                       std::nullopt, std::nullopt, startTime,
                                                       std::move(clientStreamId), transaction, Scenario::completion);
    auto finishing = finishWithPow(std::move(context), std::move(request), [](auto body, auto challenge) {
        return Request::completion(std::move(body), std::move(challenge));
    });
    co_return co_await std::move(finishing);
}

Concurrency::Task<std::optional<PreparedContinue>> prepareContinueStream(std::shared_ptr<AppModels::Session> session,
                                                                         std::shared_ptr<Message> answer,
                                                                         std::shared_ptr<StreamAccount> accountContext,
                                                                         Transaction transaction) {
    Concurrency::MainActor::assertIsolated();
    if (!ensureNotCreating(*session) || !isNetworkReachable(true)) co_return std::nullopt;
    const auto user = stored(*session, answer->parentId);
    if (!user) co_return std::nullopt;

    // Taken before the answer is marked as working. The stop action and the content filter case
    // below put these two values back.
    const PreSendSseContext::OriginStatus origin{answer->status, answer->quasiStatus};
    // Has to be read before the status is overwritten, or an interrupted answer could no longer be
    // recognised.
    const auto displayStatus = answer->displayStatus();
    const bool wasInterrupted = displayStatus == MessageStatus::interrupted;
    answer->status = MessageStatus::wip;
    answer->quasiStatus = ServerModels::MessageStatus::WIP;
    answer->clientStatus.showLoading = showLoading(answer->fragments);
    commitUpdate(session, answer, MessageUpdateType::content);

    const double startTime = StreamClock::shared().now();
    const auto clientStreamId = makeClientStreamId();
    auto context = std::make_shared<PreSendSseContext>(std::move(accountContext), session, user, answer, origin,
                                                       std::nullopt, startTime, clientStreamId, transaction,
                                                       Scenario::continue_);

    const auto state = std::make_shared<ContinueState>();
    // The stop action is registered with the session, so a strong pointer in it would let the
    // session keep itself alive.
    const std::weak_ptr<AppModels::Session> weakSession = session;
    // Undoes the working state after a stop. The flag is set first, even when the session is gone,
    // because the waiting flow depends on it.
    const auto restore = [state, weakSession, answer, origin] {
        state->stopped = true;
        const auto held = weakSession.lock();
        if (!held) return;
        held->chatState = AppModels::Session::ChatState::idle;
        // Only a status that is still the working one is replaced; one that arrived in the
        // meantime is kept.
        if (answer->status == MessageStatus::wip) {
            answer->status = origin.status;
            answer->quasiStatus = origin.quasi;
        }
        commitUpdate(held, answer, MessageUpdateType::content);
    };

    std::optional<Concurrency::TaskHandle<Next>> waiting;
    // Only an answer that was shown as interrupted is taken over from earlier streams. A stream
    // still being prepared is just detached, while a running one is detached and its end awaited.
    if (wasInterrupted) {
        if (const auto earlier = session->preSendStream(answer)) session->detachPreSendStream(earlier->clientStreamId);
        if (const auto running = session->runningStream(*answer)) {
            running->detach();
            // The wait is a task of its own, which gives the stop action a handle to cancel.
            waiting = Concurrency::spawnOnMainActor([running, state]() -> Concurrency::Task<Next> {
                const auto end = co_await running->streamTask.value();
                const auto& detached = end.detachedAgent;
                // Tested before the stop flag, so a filtered end wins when both happened.
                if (detached && detached->status == MessageStatus::contentFilter) {
                    co_return Next{Next::Case::contentFilter, detached};
                }
                if (detached && state->stopped) co_return Next{Next::Case::cancelled, detached};
                // Also reached after a stop when the earlier stream left no detached answer, which
                // is why the flow tests the flag once more after the wait.
                co_return Next{};
            });
        }
    }

    std::optional<StopAction> stopAction;
    if (waiting) {
        // The handle is copied, because the flow itself still awaits `waiting` below. After the
        // cancel the answer is restored, and then this flow's entry is removed from the session.
        stopAction = [task = *waiting, restore, weakSession, clientStreamId]() -> Concurrency::Task<StopResult> {
            task.cancel();
            restore();
            if (const auto held = weakSession.lock()) held->removePreSendStream(clientStreamId);
            co_return StopResult{};
        };
    }
    // Registered before the wait begins, so that a stop arriving during the wait can find the
    // action. Without a wait there is no action yet and the holder is made from none.
    session->registerPreSendStream(
        std::make_shared<PreSendStream>(clientStreamId, session->id, answer, makeStopHolder(stopAction)));

    if (waiting) {
        const auto next = co_await waiting->value();
        switch (next.kind) {
            case Next::Case::contentFilter:
                // The answer takes over what the earlier stream ended with, and no request is
                // sent. Should the update leave it marked as working, no stream would finish it,
                // so the origin status is put back before the commit.
                answer->update(*next.detachedAgent);
                session->removePreSendStream(clientStreamId);
                state->stopped = true;
                session->chatState = AppModels::Session::ChatState::idle;
                if (answer->status == MessageStatus::wip) {
                    answer->status = origin.status;
                    answer->quasiStatus = origin.quasi;
                }
                commitUpdate(session, answer, MessageUpdateType::content);
                co_return std::nullopt;
            case Next::Case::cancelled:
                // The stop gave the answer back the status it had, which may be a working one; no
                // stream holds it now, whether the earlier one ended cut off or with the service's
                // own end of the stop.
                if (answer->status == MessageStatus::wip) {
                    answer->status = MessageStatus::interrupted;
                    commitUpdate(session, answer, MessageUpdateType::content);
                }
                co_return std::nullopt;
            case Next::Case::continue_:
                // A stop that came while the earlier stream was ending has restored the answer.
                if (state->stopped) co_return std::nullopt;
                break;
        }
    }

    AppModels::Request::ContinueStream request;
    request.chat_session_id = session->id;
    request.message_id = answer->id;
    request.fallback_to_resume = true;
    // No proof of work is obtained for a continuation, so after the wait the flow does not suspend
    // again.
    auto streaming = context->streamingContext(Request::continueMessage(request));
    // An interrupted answer is stopped by its own message id; in the other cases the stop type is
    // the one taken from the stream.
    co_return PreparedContinue{std::move(streaming), wasInterrupted ? StopType::messageId(answer->id)
                                                                   : StopType::fromStream()};
}

}  // namespace Sse
