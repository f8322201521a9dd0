#pragma once

#include "src/models/AppModels/Message.hpp"

#include <memory>
#include <optional>
#include <string>

namespace Sse {

// Which conversation and which answer a running stream writes. The chunk dispatcher fills in the
// service's ids as they become known. Main actor only.
class StreamBaseInfo {
  public:
    // An answer with a positive id starts with both service ids known.
    StreamBaseInfo(std::string sessionId, const std::shared_ptr<AppModels::Message>& agent);

    // The id to compare a message with: the live answer's, else the service's, else the ready
    // chunk's; none when all are unknown.
    std::optional<AppModels::MessageId> comparableId() const;
    // The id a report names: the service's, else the ready chunk's, else the first one.
    AppModels::MessageId reportedId() const;

    std::string sessionId;
    AppModels::MessageId initialAgentId;
    std::optional<AppModels::MessageId> realAgentId;
    std::optional<AppModels::MessageId> responseId;
    std::weak_ptr<AppModels::Message> agent;
};

}  // namespace Sse
