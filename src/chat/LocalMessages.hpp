#pragma once

#include "src/chat/UserPrompt.hpp"
#include "src/models/AppModels/Message.hpp"
#include "src/models/AppModels/Session.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace Sse {

// The next local id of a session: one below every stored id other than the virtual root's, and
// never above -2.
AppModels::MessageId nextLocalMessageId(const AppModels::Session& session);

// The local prompt: the next local id, the given parent, one request fragment with the text, the
// files, finished, the prompt's audio id in its client status.
std::shared_ptr<AppModels::Message> makeUserMessage(
    const AppModels::Session& session, const UserPrompt& prompt, AppModels::MessageId parentId,
    std::optional<std::vector<std::shared_ptr<AppModels::Message::File>>> files);

// The placeholder answer under `user`: no fragments, work in progress, loading shown.
std::shared_ptr<AppModels::Message> makeAgentMessage(const AppModels::Message& user, AppModels::MessageId id);

// Whether an answer shows its loading indicator while it works: hidden only while its last
// fragment that counts is a search or a link read still running (which shows its own progress).
bool showLoading(const std::vector<AppModels::Message::Fragment>& fragments);

}  // namespace Sse
