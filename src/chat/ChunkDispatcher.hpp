#pragma once

#include "src/chat/CompletionChunk.hpp"
#include "src/chat/MessagePOVRoot.hpp"
#include "src/chat/StreamDispatchDelegate.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/models/AppModels/SessionTransactionModifier.hpp"

#include "platform/combine/CurrentValueSubject.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Sse {

using HandleChunk = std::function<void(const ServerModels::Completion::Chunk&,
                                       const std::shared_ptr<AppModels::SessionTransactionModifier>&)>;

// One batch of chunks (one display frame): applied under one transaction and committed once. A
// detached stream's chunks change a copy that is not on screen, so they get no transaction.
void handleChunkBatch(const std::vector<ServerModels::Completion::Chunk>& batch, bool detached,
                      const HandleChunk& handleChunk, const std::shared_ptr<AppModels::Session>& session);

// The id-adopting merge of an answer that starts with a local id: the first whole-message SET gives
// the answer and its prompt the service's ids, under a transaction of its own.
MessagePOVRoot::MergeMessage mergeServerAnswer(std::shared_ptr<AppModels::Session> session,
                                               std::shared_ptr<AppModels::Message> agent,
                                               std::shared_ptr<AppModels::Message> user,
                                               std::weak_ptr<StreamDispatchDelegate> delegate);

// What one stream's chunks do to its state, the answer, the prompt and the session. Main actor only.
class ChunkDispatcher {
public:
    ChunkDispatcher(std::shared_ptr<AppModels::Session> session, std::shared_ptr<AppModels::Message> user,
                    std::shared_ptr<AppModels::Message> agent, std::shared_ptr<MessagePOVRoot> root,
                    std::shared_ptr<StreamDispatchDelegate> delegate,
                    Combine::CurrentValueSubject<bool> blockNextMessagePublisher);

    // The answer's id is local now: its root adopts the service's ids at the first whole-message
    // SET; otherwise the service's fields are copied in.
    static std::shared_ptr<MessagePOVRoot> makeRoot(const std::shared_ptr<AppModels::Session>& session,
                                                    const std::shared_ptr<AppModels::Message>& user,
                                                    const std::shared_ptr<AppModels::Message>& agent,
                                                    const std::shared_ptr<StreamDispatchDelegate>& delegate);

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
    std::shared_ptr<StreamDispatchDelegate> delegate;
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
};

}  // namespace Sse
