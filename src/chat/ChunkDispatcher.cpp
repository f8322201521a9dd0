#include "src/chat/ChunkDispatcher.hpp"

#include "src/chat/StreamSessionList.hpp"
#include "src/events/VTEvent.hpp"
#include "src/chat/PreSendStream.hpp"
#include "src/chat/SessionStream.hpp"
#include "src/chat/ShowStreamToast.hpp"
#include "src/network/Api.hpp"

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

Concurrency::Task<StopResult> requestSoftStop(std::weak_ptr<Api> api, std::string sessionId,
                                              AppModels::MessageId messageId) {
    const auto held = api.lock();
    if (!held) co_return StopResult{};
    auto stopping = held->chatStopStream(std::move(sessionId), messageId, AppModels::Request::StopStreamMode::soft);
    co_return co_await std::move(stopping);
}

MessagePOVRoot::MergeMessage mergeServerAnswer(std::shared_ptr<AppModels::Session> session,
                                               std::shared_ptr<AppModels::Message> agent,
                                               std::shared_ptr<AppModels::Message> user) {
    return [session = std::move(session), agent = std::move(agent), user = std::move(user)](
               const std::shared_ptr<AppModels::Message>&, const std::shared_ptr<AppModels::Message>& server) {
        if (server->id == -1) return;
        if (server->id == server->parentId) {
            boost::json::object extra{{"sessionId", session->id}};
            VTEvent::send("client_monitor", {{"event_name", std::string("fatal_parentId_same_with_msgId")},
                                             {"extra_data", boost::json::serialize(extra)}});
            return;
        }
        // Taking an id another message holds would drop that message from the store.
        const auto heldByOther = [&](AppModels::MessageId id, const std::shared_ptr<AppModels::Message>& self) {
            const auto found = session->messageStore.find(id);
            return found != session->messageStore.end() && found->second != self;
        };
        if (heldByOther(server->id, agent)) return;
        session->removeMessage(agent);
        const bool rekeyed = user->id != server->parentId && !heldByOther(server->parentId, user);
        if (rekeyed) session->reassignMessageId(user, server->parentId);
        agent->id = server->id;
        agent->parentId = user->id;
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
                                 StreamLinks links, Combine::CurrentValueSubject<bool> blockNextMessagePublisher)
    : session(std::move(session)),
      user(std::move(user)),
      agent(std::move(agent)),
      root(std::move(root)),
      links(std::move(links)),
      blockNextMessagePublisher(std::move(blockNextMessagePublisher)),
      drawPercent(&uniformPercent) {}

std::shared_ptr<MessagePOVRoot> ChunkDispatcher::makeRoot(const std::shared_ptr<AppModels::Session>& session,
                                                          const std::shared_ptr<AppModels::Message>& user,
                                                          const std::shared_ptr<AppModels::Message>& agent) {
    auto merge = AppModels::isLocalMessageId(agent->id) ? mergeServerAnswer(session, agent, user)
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

void ChunkDispatcher::installStop(std::optional<AppModels::MessageId> fixedId) {
    if (!links.installStopBlock) return;
    // Without a fixed id, the answer's id as it is when the stop runs: after the merge, the service's.
    StopAction action = [api = links.api, sessionId = session->id, fixedId, answer = std::weak_ptr(agent),
                         id = agent->id]() -> Concurrency::Task<StopResult> {
        const auto held = answer.lock();
        const auto messageId = fixedId ? *fixedId : (held ? held->id : id);
        auto stopping = requestSoftStop(api, sessionId, messageId);
        co_return co_await std::move(stopping);
    };
    links.installStopBlock(std::move(action));
}

void ChunkDispatcher::handleChunk(const Chunk& chunk,
                                  const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier) {
    const auto& reporter = links.reporter;
    switch (chunk.kind()) {
        case Chunk::Case::httpResponse: {
            const auto& response = *chunk.get<HttpResponseChunk>();
            streamStage = Stage::waitReady;
            httpTraceId = response.traceId;
            if (reporter) reporter->reportCreated(response.contentType, response.traceId, response.startTime);
            return;
        }
        case Chunk::Case::ready: {
            const auto& ready = *chunk.get<ReadyChunk>();
            streamStage = Stage::waitFirstDelta;
            if (reporter) reporter->reportReady();
            if (const auto responseId = ready.response_message_id) {
                if (links.baseInfo) links.baseInfo->responseId = *responseId;
                installStop(*responseId);
            }
            return;
        }
        case Chunk::Case::title:
            if (reporter) reporter->reportEvent("title");
            session->title.setWrappedValue(chunk.get<TitleChunk>()->content);
            return;
        case Chunk::Case::delta: return handleDelta(*chunk.get<DeltaChunk>(), modifier);
        case Chunk::Case::toast: {
            const auto& toast = *chunk.get<ToastChunk>();
            didRecvToast = true;
            if (reporter) reporter->reportToast(toast.content);
            if (!detached) showStreamToast(toast.type, toast.content);
            return;
        }
        case Chunk::Case::hint: return handleHint(*chunk.get<HintChunk>(), modifier);
        case Chunk::Case::updateSession: {
            if (reporter) reporter->reportEvent("update_session");
            const auto updatedAt = chunk.get<UpdateSessionChunk>()->updated_at;
            if (updatedAt && *updatedAt >= session->updatedAt.timeIntervalSince1970()) {
                session->updatedAt = Foundation::Date(*updatedAt);
                if (const auto list = links.sessionList.lock()) list->streamDidUpdateSession(session->id);
            }
            return;
        }
        case Chunk::Case::updateParent: return handleUpdateParent(*chunk.get<ServerModels::Message>(), modifier);
        case Chunk::Case::close: {
            if (reporter) reporter->reportEvent("close");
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
        case Chunk::Case::finish:
            if (reporter) reporter->reportEvent("finish");
            return;
    }
}

void ChunkDispatcher::handleDelta(const DeltaChunk& delta,
                                  const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier) {
    const AppModels::POV pov(delta.pov, lastPath, lastOperation);
    POVApplyResult result;
    root->apply(pov, result);

    const auto status = agent->displayStatus();
    if (!hasReportedStatus || lastReportedStatus != status) {
        if (links.reporter) links.reporter->reportStatusUpdated(*agent);
        hasReportedStatus = true;
        lastReportedStatus = status;
    }
    if (!answerSettled && status != AppModels::MessageStatus::wip) {
        if (links.installStopBlock) links.installStopBlock(std::nullopt);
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
        if (links.reporter) links.reporter->reportFirstDelta();
        streamStage = Stage::wip;
        if (agent->id == -1) return;
        if (links.baseInfo) links.baseInfo->realAgentId = agent->id;
        installStop(std::nullopt);
    }
    if (modifier) modifier->updateMessage(agent, updateType(MessageUpdateType::content));
}

void ChunkDispatcher::handleHint(const HintChunk& hint,
                                 const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier) {
    if (links.reporter) links.reporter->reportHint(hint.content);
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
    // Another stream that still writes the parent lets go of it.
    if (const auto running = session->runningStream(*parent)) {
        if (running->detachBlock->value) running->detachBlock->value();
    } else if (const auto preparing = session->preSendStream(parent)) {
        session->detachPreSendStream(preparing->clientStreamId);
    }
    const auto server = AppModels::Message::fromServer(message, parent->child);
    parent->copyServerFields(*server);
    if (modifier) modifier->updateMessage(parent, updateType(MessageUpdateType::content));
}

void ChunkDispatcher::reportChunkProcessError(std::string_view eventType, int site, ErrorType type,
                                              const std::optional<Foundation::Data>& raw) {
    boost::json::object extra;
    extra["l"] = site;
    if (raw && drawPercent && drawPercent() == 0) extra["r"] = raw->base64EncodedString();
    ChunkProcessErrorReport report{session->id, httpTraceId, std::string(eventType), type, agent->id,
                                   boost::json::serialize(extra)};
    VTEvent::send("chunk_process_error", {{"chat_session_id", report.chatSessionId},
                                          {"http_trace_id", report.httpTraceId},
                                          {"chunk_event_type", report.chunkEventType},
                                          {"chunk_process_error_type", VTEvent::Properties::text(type)},
                                          {"chat_message_id", std::int64_t{report.chatMessageId}},
                                          {"extra_data", report.extraData}});
    if (links.chunkReportObserver) links.chunkReportObserver(report);
}

}  // namespace Sse
