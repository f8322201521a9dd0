/*
 * Builds chat objects in memory for tests: the fragment helpers each wrap one text, message()
 * gathers fragments into a finished message, and conversation() uses both to fill a session's
 * store and current path.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/models/AppModels/Session.hpp"

// Messages and conversations built the way the service's history would give them.
namespace ChatPageBuilders {

// The parent is taken to be id - 1, so message 2 hangs under 1; for a local id such as -3 that
// gives -4, and the caller must set parentId itself.
inline std::shared_ptr<AppModels::Message> message(AppModels::MessageId id, AppModels::MessageRole role,
                                                   std::vector<AppModels::MessageParts::Fragment> fragments) {
    return std::make_shared<AppModels::Message>(
        id, id - 1, "DEFAULT", role, std::nullopt, false, std::move(fragments),
        AppModels::MessageStatus::finished, ServerModels::MessageStatus::FINISHED, AppModels::MessageChild{});
}

inline AppModels::MessageParts::Fragment request(std::string text, std::int64_t id = 1) {
    return AppModels::MessageParts::Fragment(
        std::make_shared<AppModels::MessageParts::RequestFragment>(id, std::move(text)));
}
inline AppModels::MessageParts::Fragment response(std::string text, std::int64_t id = 2) {
    return AppModels::MessageParts::Fragment(
        std::make_shared<AppModels::MessageParts::ResponseFragment>(id, std::move(text)));
}
// The default ids 1, 2 and 3 keep one fragment of each kind distinct within a message; repeating a
// kind needs explicit ids.
inline AppModels::MessageParts::Fragment think(std::string text, std::int64_t id = 3) {
    return AppModels::MessageParts::Fragment(
        std::make_shared<AppModels::MessageParts::ThinkFragment>(id, std::move(text)));
}

// Every result has the id "conv-1". A count of 3 gives question 1, answer 2, question 3; zero
// leaves store and path empty.
inline std::shared_ptr<AppModels::Session> conversation(std::string title, int messages = 0) {
    auto session = std::make_shared<AppModels::Session>("conv-1", "", AppModels::SessionType::normal,
                                                        std::move(title), AppModels::SessionTitleType::user);
    for (int i = 1; i <= messages; ++i) {
        auto m = message(
            i, i % 2 ? AppModels::MessageRole::user : AppModels::MessageRole::assistant,
            {i % 2 ? request("question " + std::to_string(i)) : response("answer " + std::to_string(i))});
        session->messageStore[i] = m;
        // The path is filled directly because the messages carry no child links from which it
        // could be derived.
        session->currentPath.push_back(i);
    }
    return session;
}

}  // namespace ChatPageBuilders
