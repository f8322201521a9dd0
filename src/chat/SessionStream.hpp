#pragma once

#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/net/Request.hpp"
#include "src/chat/StopAction.hpp"
#include "src/chat/StopContext.hpp"
#include "src/chat/StreamBaseInfo.hpp"
#include "src/chat/StreamEnd.hpp"
#include "src/foundation/PauseablePublisher.hpp"
#include "src/foundation/Ref.hpp"

#include <functional>
#include <memory>
#include <string>

namespace Sse {

// A running stream in its conversation's table, which owns it: dropping the entry cancels the
// stream's task and its HTTP request (a no-op once they have ended). Main actor only; held by a
// shared pointer.
class SessionStream : public std::enable_shared_from_this<SessionStream> {
  public:
    using DetachBlock = Ref<std::function<void()>>;

    SessionStream(std::string clientStreamId, Concurrency::TaskHandle<StreamEnd> streamTask,
                  std::shared_ptr<StreamBaseInfo> baseInfo, std::shared_ptr<PauseablePublisher> pauseable,
                  std::shared_ptr<Net::DataStreamRequest> streamRequest, std::shared_ptr<StopHolder> stopBlock,
                  Combine::CurrentValueSubject<bool> blockNextMessagePublisher,
                  std::shared_ptr<DetachBlock> detachBlock, StopContext stopContext = {});
    ~SessionStream();
    SessionStream(const SessionStream&) = delete;
    SessionStream& operator=(const SessionStream&) = delete;

    // stop(reason:): runs the given stop action (the one read from stopBlock) and records the first
    // stop that succeeds; clears isStopping in every case.
    Concurrency::Task<StopResult> stop(VTEvent::Properties::StopStreamReason reason, StopAction action);
    // "stop_stream_success", when the user's stop took effect on the answer.
    void reportStopSuccess() const;
    // The task first, then the HTTP request.
    void cancel() const;
    // The stream lets go of its answer: from then on it writes a copy (its detach block).
    void detach() const;

    const std::string clientStreamId;
    const Concurrency::TaskHandle<StreamEnd> streamTask;
    const std::shared_ptr<StreamBaseInfo> baseInfo;
    const std::shared_ptr<PauseablePublisher> pauseable;
    const std::shared_ptr<Net::DataStreamRequest> streamRequest;
    const std::shared_ptr<StopHolder> stopBlock;
    const Combine::CurrentValueSubject<bool> blockNextMessagePublisher;
    StopContext stopContext;

  private:
    const std::shared_ptr<DetachBlock> detachBlock_;
};

}  // namespace Sse
