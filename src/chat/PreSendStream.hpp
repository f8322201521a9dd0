#pragma once

#include "src/chat/StopAction.hpp"
#include "src/models/AppModels/Message.hpp"

#include <memory>
#include <string>

namespace Sse {

// An attempt registered in its conversation before its streamed request has started: while its
// proof of work is fetched, or while an answer waits to be resumed. Main actor only.
class PreSendStream : public std::enable_shared_from_this<PreSendStream> {
  public:
    PreSendStream(std::string clientStreamId, std::string sessionId, std::shared_ptr<AppModels::Message> agent,
                  std::shared_ptr<StopHolder> stopBlock = makeStopHolder())
        : clientStreamId(std::move(clientStreamId)),
          sessionId(std::move(sessionId)),
          agent(std::move(agent)),
          stopBlock(std::move(stopBlock)) {}

    // Runs the stop action in a main-actor task, one at a time; its failure is dropped. Held by a
    // shared pointer.
    void stop();

    const std::string clientStreamId;
    const std::string sessionId;
    const std::shared_ptr<AppModels::Message> agent;
    const std::shared_ptr<StopHolder> stopBlock;
    // Taken out of its table because another attempt or stream now writes its answer.
    bool detached = false;
    bool isStopping = false;
};

}  // namespace Sse
