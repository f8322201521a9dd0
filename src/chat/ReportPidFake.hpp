#pragma once

#include "src/models/AppModels/Session.hpp"

#include <optional>

namespace Sse {

// "completion_pid_fake": a prompt is about to go out under a parent id the service cannot know (a
// negative one). Nothing for an absent parent or an id of 0 or more.
void reportPidFake(const AppModels::Session& session, std::optional<AppModels::MessageId> parentId, bool isRetry);

}  // namespace Sse
