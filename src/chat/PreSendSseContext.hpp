#pragma once

#include "src/app/VTEventProperties.hpp"
#include "src/chat/SseTransaction.hpp"
#include "src/models/AppModels/Message.hpp"
#include "src/models/AppModels/Session.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

// One stream attempt before its request exists: the conversation, the prompt and the answer being
// filled, and the attempt's identity. Shared by the flow, the pre-send registration and the runner.
class PreSendSseContext {
public:
    struct OriginStatus {
        AppModels::MessageStatus status;
        ServerModels::MessageStatus quasi;
    };

    PreSendSseContext(std::shared_ptr<AppModels::Session> session, std::shared_ptr<AppModels::Message> user,
                      std::shared_ptr<AppModels::Message> agent, std::optional<OriginStatus> originStatus,
                      std::optional<std::pair<AppModels::MessageId, AppModels::MessageId>> childIdRecord,
                      double startTime, std::string clientStreamId, Sse::Transaction sseTransaction,
                      VTEvent::Properties::StreamScenario scenario)
        : session(std::move(session)),
          user(std::move(user)),
          agent(std::move(agent)),
          originStatus(originStatus),
          childIdRecord(childIdRecord),
          startTime(startTime),
          clientStreamId(std::move(clientStreamId)),
          sseTransaction(sseTransaction),
          scenario(scenario) {}
    virtual ~PreSendSseContext() = default;

    const std::shared_ptr<AppModels::Session> session;
    const std::shared_ptr<AppModels::Message> user;
    std::shared_ptr<AppModels::Message> agent;
    const std::optional<OriginStatus> originStatus;
    // The parent's id and the child that was current before the attempt added its answer.
    const std::optional<std::pair<AppModels::MessageId, AppModels::MessageId>> childIdRecord;
    const double startTime;  // media-clock seconds when the flow began
    const std::string clientStreamId;
    const Sse::Transaction sseTransaction;
    const VTEvent::Properties::StreamScenario scenario;
};
