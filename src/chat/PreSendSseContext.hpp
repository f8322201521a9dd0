#pragma once

#include "src/events/VTEventProperties.hpp"
#include "src/chat/StreamAccount.hpp"
#include "src/chat/SseTransaction.hpp"
#include "src/models/AppModels/Message.hpp"
#include "src/models/AppModels/Session.hpp"
#include "src/network/AppModels/Request/SharedCompletion.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

class StreamingSseContext;

// One stream attempt before its request exists: the account, the conversation, the prompt and the
// answer being filled, and the attempt's identity. Shared by the flow, the pre-send registration and
// the runner.
class PreSendSseContext {
  public:
    struct OriginStatus {
        AppModels::MessageStatus status;
        ServerModels::MessageStatus quasi;
    };
    // The parent's id and the child that was current before the attempt added its answer.
    using ChildIdRecord = std::pair<AppModels::MessageId, AppModels::MessageId>;

    PreSendSseContext(std::shared_ptr<StreamAccount> accountContext,
                      std::shared_ptr<AppModels::Session> session, std::shared_ptr<AppModels::Message> user,
                      std::shared_ptr<AppModels::Message> agent, std::optional<OriginStatus> originStatus,
                      std::optional<ChildIdRecord> childIdRecord, double startTime,
                      std::string clientStreamId, Sse::Transaction sseTransaction,
                      VTEvent::Properties::StreamScenario scenario)
        : accountContext(std::move(accountContext)),
          session(std::move(session)),
          user(std::move(user)),
          agent(std::move(agent)),
          originStatus(originStatus),
          childIdRecord(childIdRecord),
          startTime(startTime),
          clientStreamId(std::move(clientStreamId)),
          sseTransaction(sseTransaction),
          scenario(scenario) {}
    virtual ~PreSendSseContext() = default;

    // The same attempt once its request is built; the receiver is left as it is.
    std::shared_ptr<StreamingSseContext> streamingContext(AppModels::Request::SharedCompletion request) const;

    const std::shared_ptr<StreamAccount> accountContext;
    const std::shared_ptr<AppModels::Session> session;
    const std::shared_ptr<AppModels::Message> user;
    std::shared_ptr<AppModels::Message> agent;
    // The answer's status before a continuation put it back to work; written back when the stream
    // ends without a final status.
    const std::optional<OriginStatus> originStatus;
    const std::optional<ChildIdRecord> childIdRecord;
    const double startTime;  // media-clock seconds when the flow began
    const std::string clientStreamId;
    const Sse::Transaction sseTransaction;
    const VTEvent::Properties::StreamScenario scenario;
};
