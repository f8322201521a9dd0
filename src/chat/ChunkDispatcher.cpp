#include "src/chat/ChunkDispatcher.hpp"

#include "src/app/VTEvent.hpp"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include <random>

namespace Sse {

namespace {

using namespace ServerModels::Completion;
using AppModels::MessageUpdateType;
using ErrorType = VTEvent::Properties::ChunkProcessErrorType;
using Stage = VTEvent::Properties::StreamErrorStage;

ErrorType errorType(POVErrorKind kind) {
    switch (kind) {
        case POVErrorKind::type: return ErrorType::typeError;
        case POVErrorKind::operation: return ErrorType::operationError;
        case POVErrorKind::parse: return ErrorType::parseError;
        case POVErrorKind::path: return ErrorType::pathError;
    }
    return ErrorType::parseError;
}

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
    if (!transaction->commited) transaction->commit();
}

MessagePOVRoot::MergeMessage mergeServerAnswer(std::shared_ptr<AppModels::Session> session,
                                               std::shared_ptr<AppModels::Message> agent,
                                               std::shared_ptr<AppModels::Message> user,
                                               std::weak_ptr<StreamDispatchDelegate> delegate) {
    return [session = std::move(session), agent = std::move(agent), user = std::move(user),
            delegate = std::move(delegate)](const std::shared_ptr<AppModels::Message>&,
                                            const std::shared_ptr<AppModels::Message>& server) {
        if (server->id == -1) return;
        if (server->id == server->parentId) {
            boost::json::object extra{{"sessionId", session->id}};
            VTEvent::send("client_monitor", {{"event_name", std::string("fatal_parentId_same_with_msgId")},
                                             {"extra_data", boost::json::serialize(extra)}});
            if (const auto d = delegate.lock()) d->reportParentIdSameAsMessageId(session->id);
            return;
        }
        session->removeMessage(agent);
        const bool rekeyed = user->id != server->parentId;
        if (rekeyed) session->reassignMessageId(user, server->parentId);
        agent->id = server->id;
        agent->parentId = server->parentId;
        agent->copyServerFields(*server);
        if (!server->fragments.empty()) agent->clientStatus.showLoading = false;
        session->insertMessage(agent);

        const auto transaction = AppModels::SessionTransactionModifier::make(session);
        if (rekeyed) transaction->updateMessage(user, updateType(MessageUpdateType::content));
        transaction->reloadPath(session->resolveCurrentPath(), AppModels::SessionPathRefreshType::reload(false, true));
        transaction->commit();
    };
}

ChunkDispatcher::ChunkDispatcher(std::shared_ptr<AppModels::Session> session, std::shared_ptr<AppModels::Message> user,
                                 std::shared_ptr<AppModels::Message> agent, std::shared_ptr<MessagePOVRoot> root,
                                 std::shared_ptr<StreamDispatchDelegate> delegate,
                                 Combine::CurrentValueSubject<bool> blockNextMessagePublisher)
    : session(std::move(session)),
      user(std::move(user)),
      agent(std::move(agent)),
      root(std::move(root)),
      delegate(delegate ? std::move(delegate) : std::make_shared<StreamDispatchDelegate>()),
      blockNextMessagePublisher(std::move(blockNextMessagePublisher)),
      drawPercent(&uniformPercent) {}

std::shared_ptr<MessagePOVRoot> ChunkDispatcher::makeRoot(const std::shared_ptr<AppModels::Session>& session,
                                                          const std::shared_ptr<AppModels::Message>& user,
                                                          const std::shared_ptr<AppModels::Message>& agent,
                                                          const std::shared_ptr<StreamDispatchDelegate>& delegate) {
    auto merge = AppModels::isLocalMessageId(agent->id) ? mergeServerAnswer(session, agent, user, delegate)
                                                        : MessagePOVRoot::copyServerFields();
    return std::make_shared<MessagePOVRoot>(agent, std::move(merge));
}

HandleChunk ChunkDispatcher::handler() {
    return [this](const Chunk& chunk, const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier) {
        handleChunk(chunk, modifier);
    };
}

void ChunkDispatcher::handleChunkBatch(const std::vector<Chunk>& batch) {
    Sse::handleChunkBatch(batch, detached, handler(), session);
}

void ChunkDispatcher::handleChunk(const Chunk& chunk,
                                  const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier) {
    switch (chunk.kind()) {
        case Chunk::Case::httpResponse:
            streamStage = Stage::waitReady;
            delegate->reportCreated(*chunk.get<HttpResponseChunk>());
            return;
        case Chunk::Case::ready: {
            const auto& ready = *chunk.get<ReadyChunk>();
            streamStage = Stage::waitFirstDelta;
            delegate->reportReady();
            if (const auto responseId = ready.response_message_id) {
                delegate->setResponseId(*responseId);
                const AppModels::MessageId stopId = *responseId;
                delegate->installStopBlock([stopId] { return stopId; });
            }
            return;
        }
        case Chunk::Case::title:
            delegate->reportEvent("title");
            session->title.setWrappedValue(chunk.get<TitleChunk>()->content);
            return;
        case Chunk::Case::delta: return handleDelta(*chunk.get<DeltaChunk>(), modifier);
        case Chunk::Case::toast: {
            const auto& toast = *chunk.get<ToastChunk>();
            didRecvToast = true;
            delegate->reportToast(toast.content);
            if (!detached) delegate->showToast(toast.type, toast.content);
            return;
        }
        case Chunk::Case::hint: return handleHint(*chunk.get<HintChunk>(), modifier);
        case Chunk::Case::updateSession: {
            delegate->reportEvent("update_session");
            const auto updatedAt = chunk.get<UpdateSessionChunk>()->updated_at;
            if (updatedAt && *updatedAt >= session->updatedAt.timeIntervalSince1970()) {
                session->updatedAt = Foundation::Date(*updatedAt);
                delegate->sessionListChanged(session);
            }
            return;
        }
        case Chunk::Case::updateParent: return handleUpdateParent(*chunk.get<ServerModels::Message>(), modifier);
        case Chunk::Case::close: {
            delegate->reportEvent("close");
            const auto behavior = chunk.get<CloseChunk>()->click_behavior;
            didRecvClose = true;
            closeClickBehavior = behavior;
            closeRetry = behavior == CloseChunk::ClickBehavior::retry;
            return;
        }
        case Chunk::Case::error: {
            const auto& error = *chunk.get<ErrorChunk>();
            reportChunkProcessError(error.eventName, -1, error.errorType, error.data);
            return;
        }
        case Chunk::Case::finish: delegate->reportEvent("finish"); return;
    }
}

void ChunkDispatcher::handleDelta(const DeltaChunk& delta,
                                  const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier) {
    const AppModels::POV pov(delta.pov, lastPath, lastOperation);
    POVApplyResult result;
    root->apply(pov, result);

    const auto status = agent->displayStatus();
    if (!hasReportedStatus || lastReportedStatus != status) {
        delegate->reportStatusUpdated(*agent);
        hasReportedStatus = true;
        lastReportedStatus = status;
    }
    if (!answerSettled && status != AppModels::MessageStatus::wip) {
        delegate->installStopBlock(nullptr);
        blockNextMessagePublisher.send(false);
        answerSettled = true;
        session->chatState.setWrappedValue(AppModels::Session::ChatState::idle);
    }
    if (result.errorKind) reportChunkProcessError("delta", result.errorSite, errorType(*result.errorKind), delta.raw);
    if (result.contentChanged || result.fragmentCountChanged || result.searchChanged) {
        agent->clientStatus.showLoading = false;
    }
    if (!didRecvDelta) {
        didRecvDelta = true;
        delegate->reportFirstDelta();
        streamStage = Stage::wip;
        if (agent->id == -1) return;
        delegate->setRealAgentId(agent->id);
        // The id as it is when the stop runs: after the merge, the service's.
        delegate->installStopBlock([answer = std::weak_ptr(agent), id = agent->id] {
            const auto held = answer.lock();
            return held ? held->id : id;
        });
    }
    if (modifier) modifier->updateMessage(agent, updateType(MessageUpdateType::content));
}

void ChunkDispatcher::handleHint(const HintChunk& hint,
                                 const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier) {
    delegate->reportHint(hint.content);
    if (hint.clear_response == true && AppModels::isLocalMessageId(agent->id)) {
        session->removeMessage(agent);
        if (modifier) {
            modifier->reloadPath(session->resolveCurrentPath(), AppModels::SessionPathRefreshType::reload(true, true));
        }
    }
    if (hint.type == "error") {
        user->clientStatus.hint = AppModels::Message::Hint{AppModels::Message::HintType::error, hint.content};
    } else if (hint.type == "warning") {
        user->clientStatus.hint = AppModels::Message::Hint{AppModels::Message::HintType::warning, hint.content};
    } else {
        user->clientStatus.hint.reset();
    }
    if (modifier) modifier->updateMessage(user, updateType(MessageUpdateType::hint));
}

void ChunkDispatcher::handleUpdateParent(const ServerModels::Message& message,
                                         const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier) {
    const auto found = session->messageStore.find(user->parentId);
    if (found == session->messageStore.end()) return;
    const auto parent = found->second;
    delegate->detachStreamsProducing(parent);
    const auto server = AppModels::Message::fromServer(message, parent->child);
    parent->copyServerFields(*server);
    if (modifier) modifier->updateMessage(parent, updateType(MessageUpdateType::content));
}

void ChunkDispatcher::reportChunkProcessError(std::string_view eventType, int site, ErrorType type,
                                              const std::optional<Foundation::Data>& raw) {
    boost::json::object extra;
    extra["l"] = site;
    if (raw && drawPercent && drawPercent() == 0) extra["r"] = raw->base64EncodedString();
    ChunkProcessErrorReport report{session->id, "", std::string(eventType), type, agent->id,
                                   boost::json::serialize(extra)};
    VTEvent::send("chunk_process_error", {{"chat_session_id", report.chatSessionId},
                                          {"http_trace_id", report.httpTraceId},
                                          {"chunk_event_type", report.chunkEventType},
                                          {"chunk_process_error_type", VTEvent::Properties::text(type)},
                                          {"chat_message_id", std::int64_t{report.chatMessageId}},
                                          {"extra_data", report.extraData}});
    delegate->reportChunkProcessError(report);
}

}  // namespace Sse
