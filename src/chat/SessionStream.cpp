/*
 * Ties a running stream's task and HTTP request to one object and carries out its stop. A stop
 * runs the supplied action and notes in the stop context when and why the first successful one
 * began; the later success report reads those notes together with the answer's status. Cancelling
 * ends the local work without running a stop action.
 */
#include "src/chat/SessionStream.hpp"

#include "src/events/VTEvent.hpp"
#include "src/chat/StreamClock.hpp"

namespace Sse {

SessionStream::SessionStream(std::string clientStreamId, Concurrency::TaskHandle<StreamEnd> streamTask,
                             std::shared_ptr<StreamBaseInfo> baseInfo,
                             std::shared_ptr<PauseablePublisher> pauseable,
                             std::shared_ptr<Net::DataStreamRequest> streamRequest,
                             std::shared_ptr<StopHolder> stopBlock,
                             Combine::CurrentValueSubject<bool> blockNextMessagePublisher,
                             std::shared_ptr<DetachBlock> detachBlock, StopContext stopContext)
    : clientStreamId(std::move(clientStreamId)),
      streamTask(std::move(streamTask)),
      baseInfo(std::move(baseInfo)),
      pauseable(std::move(pauseable)),
      streamRequest(std::move(streamRequest)),
      stopBlock(std::move(stopBlock)),
      blockNextMessagePublisher(std::move(blockNextMessagePublisher)),
      stopContext(stopContext),
      detachBlock_(std::move(detachBlock)) {}

SessionStream::~SessionStream() { cancel(); }

void SessionStream::detach() const {
    // Does nothing when no block was given or its function is empty.
    if (detachBlock_ && detachBlock_->value) detachBlock_->value();
}

void SessionStream::cancel() const {
    streamTask.cancel();
    if (streamRequest) streamRequest->cancel();
}

Concurrency::Task<StopResult> SessionStream::stop(VTEvent::Properties::StopStreamReason reason, StopAction action) {
    // Keeps this object alive across the suspension, during which the conversation's table may
    // drop its entry.
    const auto self = shared_from_this();
    // Taken before the action starts, so the reported time includes the stop request itself.
    const double startedAt = StreamClock::shared().now();
    auto stopping = action();
    auto result = co_await std::move(stopping);
    // A failed stop leaves the context open for a later one, and a second success does not
    // overwrite the first time and reason.
    if (result && !stopContext.firstStopTime) {
        stopContext.firstStopTime = startedAt;
        stopContext.firstStopReason = reason;
        stopContext.isFirstTimePendingStop = false;
    }
    stopContext.isStopping = false;
    co_return result;
}

void SessionStream::reportStopSuccess() const {
    using Status = AppModels::MessageStatus;
    if (!stopContext.firstStopReason || !stopContext.firstStopTime) return;
    const auto answer = baseInfo->agent.lock();
    if (!answer) return;
    // Any other status means the stop is not what ended the answer, so nothing is sent.
    if (answer->status != Status::incomplete && answer->status != Status::contentFilter) return;
    // Scaled by 1000 before the cast drops the fraction: a difference of 1.25 is sent as 1250.
    const double elapsed = (StreamClock::shared().now() - *stopContext.firstStopTime) * 1000;
    VTEvent::send("stop_stream_success",
                  {{"chat_session_id", baseInfo->sessionId},
                   {"chat_message_id", std::int64_t{baseInfo->reportedId()}},
                   {"stop_stream_reason", VTEvent::Properties::text(*stopContext.firstStopReason)},
                   {"time_elapsed", static_cast<std::int64_t>(elapsed)},
                   {"is_pending_stop", VTEvent::boolValue(stopContext.isFirstTimePendingStop)},
                   {"conversation_mode", answer->conversationMode}});
}

}  // namespace Sse
