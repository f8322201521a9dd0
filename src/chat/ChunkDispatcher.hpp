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
    // The run's, which owns the dispatcher too.
    SseReporter* reporter = nullptr;
    std::shared_ptr<StreamBaseInfo> baseInfo;
    std::function<void(std::optional<StopAction>)> installStopBlock;
    std::weak_ptr<Api> api;
    std::weak_ptr<StreamSessionList> sessionList;
    // Sees every chunk report as it is sent (the replay tool collects them).
    std::function<void(const ChunkProcessErrorReport&)> chunkReportObserver;
    // 0 to 99; a raw sample goes with about one error report in a hundred. A uniform draw when empty.
    std::function<int()> drawPercent;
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

// What one stream's chunks do to its state, the answer, the prompt and the session. It owns the patch
// root of the answer; the stream's state is its own, read through the accessors, and changes only with
// the chunks and the detach. Main actor only.
class ChunkDispatcher {
public:
    using StreamErrorStage = VTEvent::Properties::StreamErrorStage;
    using ClickBehavior = ServerModels::Completion::CloseChunk::ClickBehavior;

    // The answer's id is local now: its root adopts the service's ids at the first whole-message
    // SET; otherwise the service's fields are copied in.
    ChunkDispatcher(std::shared_ptr<AppModels::Session> session, std::shared_ptr<AppModels::Message> user,
                    std::shared_ptr<AppModels::Message> agent, StreamLinks links,
                    Combine::CurrentValueSubject<bool> blockNextMessagePublisher);
    ChunkDispatcher(const ChunkDispatcher&) = delete;
    ChunkDispatcher& operator=(const ChunkDispatcher&) = delete;

    void handleChunk(const ServerModels::Completion::Chunk& chunk,
                     const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier);
    void handleChunkBatch(const std::vector<ServerModels::Completion::Chunk>& batch);
    // A closure over this dispatcher, for handleChunkBatch above.
    HandleChunk handler();

    void reportChunkProcessError(std::string_view eventType, int site,
                                 VTEvent::Properties::ChunkProcessErrorType errorType,
                                 const std::optional<Foundation::Data>& raw);

    // From then on the chunks write a copy of the answer, fragments included, which is returned; the
    // conversation's answer stays as it was. Nothing (null) when already detached.
    std::shared_ptr<AppModels::Message> detach();

    const std::shared_ptr<AppModels::Session>& session() const { return session_; }
    const std::shared_ptr<AppModels::Message>& user() const { return user_; }
    // The answer being written; after a detach, the copy.
    const std::shared_ptr<AppModels::Message>& agent() const { return agent_; }
    const MessagePOVRoot& root() const { return root_; }
    const Combine::CurrentValueSubject<bool>& blockNextMessagePublisher() const {
        return blockNextMessagePublisher_;
    }

    StreamErrorStage streamStage() const { return streamStage_; }
    bool answerSettled() const { return answerSettled_; }
    bool didRecvDelta() const { return didRecvDelta_; }
    bool didRecvToast() const { return didRecvToast_; }
    bool detached() const { return detached_; }
    bool didRecvClose() const { return didRecvClose_; }
    // The last close chunk's click behaviour (absent when it had none, or before any).
    const std::optional<ClickBehavior>& closeClickBehavior() const { return closeClickBehavior_; }
    const std::optional<bool>& closeRetry() const { return closeRetry_; }

private:
    void handleDelta(const ServerModels::Completion::DeltaChunk& delta,
                     const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier);
    void handleHint(const ServerModels::Completion::HintChunk& hint,
                    const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier);
    void handleUpdateParent(const ServerModels::Message& message,
                            const std::shared_ptr<AppModels::SessionTransactionModifier>& modifier);
    void installStop(std::optional<AppModels::MessageId> fixedId);

    const std::shared_ptr<AppModels::Session> session_;
    const std::shared_ptr<AppModels::Message> user_;
    std::shared_ptr<AppModels::Message> agent_;
    MessagePOVRoot root_;
    const StreamLinks links_;
    Combine::CurrentValueSubject<bool> blockNextMessagePublisher_;

    StreamErrorStage streamStage_ = StreamErrorStage::send;
    std::vector<AppModels::POVPathType> lastPath_;
    POVOperation lastOperation_ = POVOperation::set;
    bool hasReportedStatus_ = false;
    std::optional<AppModels::MessageStatus> lastReportedStatus_;
    bool answerSettled_ = false;
    bool didRecvDelta_ = false;
    bool didRecvToast_ = false;
    bool detached_ = false;
    bool didRecvClose_ = false;
    std::optional<ClickBehavior> closeClickBehavior_;
    std::optional<bool> closeRetry_;
    std::string httpTraceId_;
};

}  // namespace Sse
