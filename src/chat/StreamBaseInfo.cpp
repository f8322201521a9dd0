/*
 * Sets up and looks up the ids of the answer that a stream writes.
 */
#include "src/chat/StreamBaseInfo.hpp"

namespace Sse {

StreamBaseInfo::StreamBaseInfo(std::string sessionId, const std::shared_ptr<AppModels::Message>& agent)
    : sessionId(std::move(sessionId)), initialAgentId(agent ? agent->id : 0), agent(agent) {
    // A missing answer counts as id 0, so both service ids stay empty until they are filled in
    // later.
    if (initialAgentId > 0) {
        realAgentId = initialAgentId;
        responseId = initialAgentId;
    }
}

std::optional<AppModels::MessageId> StreamBaseInfo::comparableId() const {
    // A live answer's id is returned whatever its value, even 0.
    if (const auto live = agent.lock()) return live->id;
    if (realAgentId) return realAgentId;
    return responseId;
}

AppModels::MessageId StreamBaseInfo::reportedId() const {
    if (realAgentId) return *realAgentId;
    if (responseId) return *responseId;
    return initialAgentId;
}

}  // namespace Sse
