/*
 * Applies batches of decoded stream chunks to an answer, its prompt and the session, and reports
 * progress and errors on the way. The member handleChunkBatch opens one transaction unless the
 * dispatcher is detached, and handleChunk switches on the kind of each chunk, leaving deltas,
 * hints and parent updates to helpers. Deltas reach the answer through root_, whose merge function
 * may also swap local ids for the service's. The stage moves from send to waitReady,
 * waitFirstDelta and wip with the response head, the ready event and the first delta. After
 * detach() the same path patches a copy with a null transaction, so helpers test it before use.
 */
#include "src/chat/ChunkDispatcher.hpp"

#include "src/chat/StreamSessionList.hpp"
#include "src/events/VTEvent.hpp"
#include "src/chat/PreSendStream.hpp"
#include "src/chat/SessionStream.hpp"
#include "src/chat/ShowStreamToast.hpp"
#include "src/network/Api.hpp"
#include "src/network/ClientMonitorEvent.hpp"

#include "platform/concurrency/MainActor.hpp"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <random>

namespace Sse {

namespace {

using namespace ServerModels::Completion;
using AppModels::MessageUpdateType;
using ErrorType = VTEvent::Properties::ChunkProcessErrorType;
using Stage = VTEvent::Properties::StreamErrorStage;

// The switch has no default, so a kind without a case reaches the last return and is reported as
// parseError.
ErrorType errorType(POVErrorKind kind) {
    switch (kind) {
        case POVErrorKind::type: return ErrorType::typeError;
        case POVErrorKind::operation: return ErrorType::operationError;
        case POVErrorKind::parse: return ErrorType::parseError;
        case POVErrorKind::path: return ErrorType::pathError;
    }
    return ErrorType::parseError;
}

// Both bounds are inclusive, so a test for 0 succeeds about once in a hundred calls. The generator
// is seeded once per thread and needs no lock.
int uniformPercent() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 99)(generator);
}

AppModels::MessageUpdateType updateType(std::int64_t bits) { return MessageUpdateType{bits}; }

}  // namespace

void handleChunkBatch(const std::vector<Chunk>& batch, bool detached, const HandleChunk& handleChunk,
                      const std::shared_ptr<AppModels::Session>& session) {
    if (detached) {
        for (const auto& chunk : batch) handleChunk(chunk, nullptr);
        return;
    }
    const auto transaction = AppModels::SessionTransactionModifier::make(session);
    for (const auto& chunk : batch) handleChunk(chunk, transaction);
    // A handler holds the shared transaction and may have committed it already; the flag keeps it
    // from being committed twice. An empty batch also gets here.
    if (!transaction->commited) transaction->commit();
}

// The arguments are taken by value so that the coroutine frame owns them while suspended. If the
// API is gone when the stop runs, the result is a default StopResult and no request is made;
// otherwise held keeps the API alive until the request completes.
Concurrency::Task<StopResult> requestSoftStop(std::weak_ptr<Api> api, std::string sessionId,
                                              AppModels::MessageId messageId) {
    const auto held = api.lock();
    if (!held) co_return StopResult{};
    auto stopping = held->chatStopStream(std::move(sessionId), messageId, AppModels::Request::StopStreamMode::soft);
    co_return co_await std::move(stopping);
}

// Say the server message has id 8 and parentId 7. Normally the prompt is rekeyed to 7 and the
// answer becomes 8. If another stored message has 7, the prompt keeps its id but the answer still
// becomes 8; if another has 8, nothing changes at all.
MessagePOVRoot::MergeMessage mergeServerAnswer(std::shared_ptr<AppModels::Session> session,
                                               std::shared_ptr<AppModels::Message> agent,
                                               std::shared_ptr<AppModels::Message> user) {
    return [session = std::move(session), agent = std::move(agent), user = std::move(user)](
               const std::shared_ptr<AppModels::Message>&, const std::shared_ptr<AppModels::Message>& server) {
        if (server->id == -1) return;
        // A message naming itself as parent would tie the answer to itself in the message tree, so
        // it is dropped before any id or field changes.
        if (server->id == server->parentId) {
            sendClientMonitorEvent("fatal_parentId_same_with_msgId", {{"sessionId", session->id}});
            return;
        }
        // Taking an id another message holds would drop that message from the store.
        const auto heldByOther = [&](AppModels::MessageId id, const std::shared_ptr<AppModels::Message>& self) {
            const auto found = session->messageStore.find(id);
            return found != session->messageStore.end() && found->second != self;
        };
        if (heldByOther(server->id, agent)) return;
        // The store is keyed by id, so the answer leaves it under the old id and goes back in
        // below under the new one. Changing the id in place would leave a stale key.
        session->removeMessage(agent);
        const bool rekeyed = user->id != server->parentId && !heldByOther(server->parentId, user);
        if (rekeyed) session->reassignMessageId(user, server->parentId);
        agent->id = server->id;
        agent->parentId = user->id;
        agent->copyServerFields(*server);
        if (!server->fragments.empty()) agent->clientStatus.showLoading = false;
        session->insertMessage(agent);

        // A merge function receives no transaction, so the batch's cannot be used here. The path
        // is resolved only after the answer is back in the store, so that it is built from the new
        // ids.
        const auto transaction = AppModels::SessionTransactionModifier::make(session);
        if (rekeyed) transaction->updateMessage(user, updateType(MessageUpdateType::content));
        transaction->reloadPath(session->resolveCurrentPath(), AppModels::SessionPathRefreshType::reload(false, true));
        transaction->commit();
    };
}

// Members are initialised in the order of their declaration: root_ reads session_, user_ and
// agent_, so those three must stay declared before it. The test for a local id runs once, on the
// id the answer has at construction.
ChunkDispatcher::ChunkDispatcher(std::shared_ptr<AppModels::Session> session,
                                 std::shared_ptr<AppModels::Message> user,
                                 std::shared_ptr<AppModels::Message> agent, StreamLinks links,
                                 Combine::CurrentValueSubject<bool> blockNextMessagePublisher)
    : session_(std::move(session)),
      user_(std::move(user)),
      agent_(std::move(agent)),
      root_(agent_, AppModels::isLocalMessageId(agent_->id) ? mergeServerAnswer(session_, agent_, user_)
                                                            : MessagePOVRoot::copyServerFields()),
      links_(std::move(links)),
      blockNextMessagePublisher_(std::move(blockNextMessagePublisher)) {}

std::shared_ptr<AppModels::Message> ChunkDispatcher::detach() {
    if (detached_) return nullptr;
    detached_ = true;
    auto copy = root_.response()->copy(true);
    // root_ and agent_ must move to the copy together, since root_ takes the patches while the
    // status checks read agent_. Passing the plain field copy also drops the merge function, so a
    // later whole-message SET no longer rekeys messages in the session.
    root_.redirect(copy, MessagePOVRoot::copyServerFields());
    agent_ = copy;
    return copy;
}

HandleChunk ChunkDispatcher::handler() {
    // The closure holds a bare this and must not outlive the dispatcher.
    return [this](const Chunk& chunk, const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier) {
        handleChunk(chunk, modifier);
    };
}

void ChunkDispatcher::handleChunkBatch(const std::vector<Chunk>& batch) {
    Concurrency::MainActor::assertIsolated();
    // The qualifier is needed: inside the class the plain name finds the member, not the free
    // function.
    Sse::handleChunkBatch(batch, detached_, handler(), session_);
}

void ChunkDispatcher::installStop(std::optional<AppModels::MessageId> fixedId) {
    if (!links_.installStopBlock) return;
    // Without a fixed id, the answer's id as it is when the stop runs: after the merge, the service's.
    StopAction action = [api = links_.api, sessionId = session_->id, fixedId, answer = std::weak_ptr(agent_),
                         id = agent_->id]() -> Concurrency::Task<StopResult> {
        const auto held = answer.lock();
        // A fixed id wins. Without one, an answer that now has id 8 gives 8, and an answer already
        // destroyed gives the id it had when the action was made. The weak pointer keeps the
        // action from prolonging the answer's life.
        const auto messageId = fixedId ? *fixedId : (held ? held->id : id);
        auto stopping = requestSoftStop(api, sessionId, messageId);
        co_return co_await std::move(stopping);
    };
    links_.installStopBlock(std::move(action));
}

void ChunkDispatcher::handleChunk(const Chunk& chunk,
                                  const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier) {
    const auto& reporter = links_.reporter;
    // kind() is the variant's index cast to Case, so both lists in Chunk must keep the same order;
    // otherwise get() would return null in a case below and be dereferenced.
    switch (chunk.kind()) {
        case Chunk::Case::httpResponse: {
            const auto& response = *chunk.get<HttpResponseChunk>();
            streamStage_ = Stage::waitReady;
            httpTraceId_ = response.traceId;
            if (reporter) reporter->reportCreated(response.contentType, response.traceId, response.startTime);
            return;
        }
        case Chunk::Case::ready: {
            const auto& ready = *chunk.get<ReadyChunk>();
            streamStage_ = Stage::waitFirstDelta;
            if (reporter) reporter->reportReady();
            // The answer may still have its local id at this point, so the stop action gets the
            // service's id from the event. Without an id in the event, the stop action and the
            // base info stay as they are.
            if (const auto responseId = ready.response_message_id) {
                if (links_.baseInfo) links_.baseInfo->responseId = *responseId;
                installStop(*responseId);
            }
            return;
        }
        case Chunk::Case::title:
            if (reporter) reporter->reportEvent("title");
            session_->title.setWrappedValue(chunk.get<TitleChunk>()->content);
            return;
        case Chunk::Case::delta: return handleDelta(*chunk.get<DeltaChunk>(), modifier);
        case Chunk::Case::toast: {
            const auto& toast = *chunk.get<ToastChunk>();
            // A detached stream still records and reports the toast; only showing it is left out.
            didRecvToast_ = true;
            if (reporter) reporter->reportToast(toast.content);
            if (!detached_) showStreamToast(toast.type, toast.content);
            return;
        }
        case Chunk::Case::hint: return handleHint(*chunk.get<HintChunk>(), modifier);
        case Chunk::Case::updateSession: {
            if (reporter) reporter->reportEvent("update_session");
            const auto updatedAt = chunk.get<UpdateSessionChunk>()->updated_at;
            // Time never runs backwards here: with the session at 100.0, an event with 99.5 is
            // ignored, while 100.0 is accepted and also tells the session list.
            if (updatedAt && *updatedAt >= session_->updatedAt.timeIntervalSince1970()) {
                session_->updatedAt = Foundation::Date(*updatedAt);
                if (const auto list = links_.sessionList.lock()) list->streamDidUpdateSession(session_->id);
            }
            return;
        }
        case Chunk::Case::updateParent: return handleUpdateParent(*chunk.get<ServerModels::Message>(), modifier);
        case Chunk::Case::close: {
            if (reporter) reporter->reportEvent("close");
            const auto behavior = chunk.get<CloseChunk>()->click_behavior;
            didRecvClose_ = true;
            closeClickBehavior_ = behavior;
            // After any close chunk this holds a value: true for retry, false for none or for a
            // missing behaviour. It is empty only before the first close.
            closeRetry_ = behavior == CloseChunk::ClickBehavior::retry;
            return;
        }
        case Chunk::Case::error: {
            const auto& error = *chunk.get<ErrorChunk>();
            // No patch was applied for such a chunk, so there is no error site to give and -1
            // takes its place.
            reportChunkProcessError(error.eventName, -1, error.errorType, error.data);
            return;
        }
        case Chunk::Case::finish:
            if (reporter) reporter->reportEvent("finish");
            return;
    }
}

void ChunkDispatcher::handleDelta(const DeltaChunk& delta,
                                  const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier) {
    // The last path and operation are members so that they outlast a single delta and are at hand
    // for the next, even in a later batch.
    const AppModels::POV pov(delta.pov, lastPath_, lastOperation_);
    POVApplyResult result;
    root_.apply(pov, result);

    const auto status = agent_->displayStatus();
    // The flag makes the first delta report its status whatever it is. After that only changes
    // count: wip, wip, then another status gives two reports.
    if (!hasReportedStatus_ || lastReportedStatus_ != status) {
        if (links_.reporter) links_.reporter->reportStatusUpdated(*agent_);
        hasReportedStatus_ = true;
        lastReportedStatus_ = status;
    }
    // Runs at most once per stream, at the first status other than wip: it clears the stop,
    // publishes false to the subject and sets the session idle.
    if (!answerSettled_ && status != AppModels::MessageStatus::wip) {
        if (links_.installStopBlock) links_.installStopBlock(std::nullopt);
        blockNextMessagePublisher_.send(false);
        answerSettled_ = true;
        session_->chatState.setWrappedValue(AppModels::Session::ChatState::idle);
    }
    // A patch error is reported but does not end the handling, because part of the delta may have
    // taken effect.
    if (result.errorKind) reportChunkProcessError("delta", result.errorSite, errorType(*result.errorKind), delta.raw);
    if (result.contentChanged || result.fragmentCountChanged || result.searchChanged) {
        agent_->clientStatus.showLoading = false;
    }
    // This follows the patch, so the id read here may already be the service's, set by the merge
    // function.
    if (!didRecvDelta_) {
        didRecvDelta_ = true;
        if (links_.reporter) links_.reporter->reportFirstDelta();
        streamStage_ = Stage::wip;
        if (agent_->id == -1) return;
        if (links_.baseInfo) links_.baseInfo->realAgentId = agent_->id;
        installStop(std::nullopt);
    }
    if (modifier) modifier->updateMessage(agent_, updateType(MessageUpdateType::content));
}

void ChunkDispatcher::handleHint(const HintChunk& hint,
                                 const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier) {
    if (links_.reporter) links_.reporter->reportHint(hint.content);
    // A missing clear_response counts as false. The answer is removed only while its id is local;
    // once it has the service's id, the hint leaves it in place.
    if (hint.clear_response == true && AppModels::isLocalMessageId(agent_->id)) {
        session_->removeMessage(agent_);
        if (modifier) {
            modifier->reloadPath(session_->resolveCurrentPath(),
                                 AppModels::SessionPathRefreshType::reload(true, true));
        }
    }
    // The hint is kept on the prompt, so it survives the removal of the answer. A type other than
    // these two clears an earlier hint.
    if (hint.type == "error") {
        user_->clientStatus.hint =
            AppModels::Message::Hint{AppModels::Message::HintType::error, hint.content};
    } else if (hint.type == "warning") {
        user_->clientStatus.hint =
            AppModels::Message::Hint{AppModels::Message::HintType::warning, hint.content};
    } else {
        user_->clientStatus.hint.reset();
    }
    if (modifier) modifier->updateMessage(user_, updateType(MessageUpdateType::hint));
}

void ChunkDispatcher::handleUpdateParent(const ServerModels::Message& message,
                                         const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier) {
    // The target is the message before the prompt, not the prompt itself. If the store does not
    // hold it, the event is ignored.
    const auto found = session_->messageStore.find(user_->parentId);
    if (found == session_->messageStore.end()) return;
    const auto parent = found->second;
    // Another stream that still writes the parent lets go of it.
    if (const auto running = session_->runningStream(*parent)) {
        running->detach();
    } else if (const auto preparing = session_->preSendStream(parent)) {
        session_->detachPreSendStream(preparing->clientStreamId);
    }
    const auto server = AppModels::Message::fromServer(message, parent->child);
    parent->copyServerFields(*server);
    if (modifier) modifier->updateMessage(parent, updateType(MessageUpdateType::content));
}

void ChunkDispatcher::reportChunkProcessError(std::string_view eventType, int site, ErrorType type,
                                              const std::optional<Foundation::Data>& raw) {
    boost::json::object extra;
    extra["l"] = site;
    const auto draw = [&] { return links_.drawPercent ? links_.drawPercent() : uniformPercent(); };
    // The draw is made only when raw data exists. With site 3, raw data {} and a draw of 0, the
    // text is {"l":3,"r":"e30="}; with a draw of 1 to 99 it is {"l":3}.
    if (raw && draw() == 0) extra["r"] = raw->base64EncodedString();
    ChunkProcessErrorReport report{session_->id, httpTraceId_, std::string(eventType),
                                   type,         agent_->id,   boost::json::serialize(extra)};
    VTEvent::send("chunk_process_error", {{"chat_session_id", report.chatSessionId},
                                          {"http_trace_id", report.httpTraceId},
                                          {"chunk_event_type", report.chunkEventType},
                                          {"chunk_process_error_type", VTEvent::Properties::text(type)},
                                          {"chat_message_id", std::int64_t{report.chatMessageId}},
                                          {"extra_data", report.extraData}});
    if (links_.chunkReportObserver) links_.chunkReportObserver(report);
}

}  // namespace Sse
