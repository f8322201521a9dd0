#pragma once

#include "src/chat/CompletionChunk.hpp"
#include "src/chat/MessagePOVRoot.hpp"
#include "src/chat/SseReporter.hpp"
#include "src/chat/StopAction.hpp"
#include "src/chat/StreamBaseInfo.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/models/AppModels/SessionTransactionModifier.hpp"

#include "platform/combine/CurrentValueSubject.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Api;
class StreamSessionList;

namespace Sse {

// One "chunk_process_error" report, as it goes to the event channel.
struct ChunkProcessErrorReport {
    std::string chatSessionId;
    std::string httpTraceId;
    std::string chunkEventType;
    VTEvent::Properties::ChunkProcessErrorType errorType;
    AppModels::MessageId chatMessageId = 0;
    std::string extraData;  // JSON text of {"l": site[, "r": Base64 raw data]}
};

// What one stream's dispatcher reaches beyond the answer and the session: the stream's reporter and
// base info, the runner's stop-block hook (an empty action clears the stop), the account's API for
// the stop requests, and the session list. A missing link is skipped (a replayed recording has none).
struct StreamLinks {
    std::shared_ptr<SseReporter> reporter;
    std::shared_ptr<StreamBaseInfo> baseInfo;
    std::function<void(std::optional<StopAction>)> installStopBlock;
    std::weak_ptr<Api> api;
    std::weak_ptr<StreamSessionList> sessionList;
    // Sees every chunk report as it is sent (the replay tool collects them).
    std::function<void(const ChunkProcessErrorReport&)> chunkReportObserver;
};

// stopStream for the stop block: the soft stop of one answer, without a client stream id.
Concurrency::Task<StopResult> requestSoftStop(std::weak_ptr<Api> api, std::string sessionId,
                                              AppModels::MessageId messageId);

using HandleChunk = std::function<void(const ServerModels::Completion::Chunk&,
                                       const std::shared_ptr<AppModels::SessionTransactionModifier>&)>;

// One batch of chunks (one display frame): applied under one transaction and committed once. A
// detached stream's chunks change a copy that is not on screen, so they get no transaction.
void handleChunkBatch(const std::vector<ServerModels::Completion::Chunk>& batch, bool detached,
                      const HandleChunk& handleChunk, const std::shared_ptr<AppModels::Session>& session);

// The id-adopting merge of an answer that starts with a local id: the first whole-message SET gives
// the answer and its prompt the service's ids, under a transaction of its own. An id that another
// stored message already has is not taken.
MessagePOVRoot::MergeMessage mergeServerAnswer(std::shared_ptr<AppModels::Session> session,
                                               std::shared_ptr<AppModels::Message> agent,
                                               std::shared_ptr<AppModels::Message> user);

// What one stream's chunks do to its state, the answer, the prompt and the session. Main actor only.
class ChunkDispatcher {
public:
    ChunkDispatcher(std::shared_ptr<AppModels::Session> session, std::shared_ptr<AppModels::Message> user,
                    std::shared_ptr<AppModels::Message> agent, std::shared_ptr<MessagePOVRoot> root, StreamLinks links,
                    Combine::CurrentValueSubject<bool> blockNextMessagePublisher);

    // The answer's id is local now: its root adopts the service's ids at the first whole-message
    // SET; otherwise the service's fields are copied in.
    static std::shared_ptr<MessagePOVRoot> makeRoot(const std::shared_ptr<AppModels::Session>& session,
                                                    const std::shared_ptr<AppModels::Message>& user,
                                                    const std::shared_ptr<AppModels::Message>& agent);

    void handleChunk(const ServerModels::Completion::Chunk& chunk,
                     const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier);
    void handleChunkBatch(const std::vector<ServerModels::Completion::Chunk>& batch);
    // A closure over this dispatcher, for handleChunkBatch above.
    HandleChunk handler();

    void reportChunkProcessError(std::string_view eventType, int site,
                                 VTEvent::Properties::ChunkProcessErrorType errorType,
                                 const std::optional<Foundation::Data>& raw);

    const std::shared_ptr<AppModels::Session> session;
    const std::shared_ptr<AppModels::Message> user;
    std::shared_ptr<AppModels::Message> agent;  // after a detach, the copy
    std::shared_ptr<MessagePOVRoot> root;
    StreamLinks links;
    Combine::CurrentValueSubject<bool> blockNextMessagePublisher;

    VTEvent::Properties::StreamErrorStage streamStage = VTEvent::Properties::StreamErrorStage::send;
    std::vector<AppModels::POVPathType> lastPath;
    POVOperation lastOperation = POVOperation::set;
    bool hasReportedStatus = false;
    std::optional<AppModels::MessageStatus> lastReportedStatus;
    bool answerSettled = false;
    bool didRecvDelta = false;
    bool didRecvToast = false;
    bool detached = false;
    bool didRecvClose = false;
    std::optional<ServerModels::Completion::CloseChunk::ClickBehavior> closeClickBehavior;
    std::optional<bool> closeRetry;
    // 0 to 99; a raw sample goes with about one error report in a hundred.
    std::function<int()> drawPercent;

private:
    void handleDelta(const ServerModels::Completion::DeltaChunk& delta,
                     const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier);
    void handleHint(const ServerModels::Completion::HintChunk& hint,
                    const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier);
    void handleUpdateParent(const ServerModels::Message& message,
                            const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier);
    void installStop(std::optional<AppModels::MessageId> fixedId);
    std::string httpTraceId;
};

}  // namespace Sse
