#pragma once

#include "src/models/AppModels/Session.hpp"
#include "src/network/ServerModels/Response/ChatSessionFetchPage.hpp"

#include <memory>
#include <vector>

namespace AppModels::Response {

// A page of the conversation list in app terms, in the order the service sent it.
struct ChatSessionFetchPage {
    std::vector<std::shared_ptr<Session>> chatSessions;
    bool hasMore = false;

    explicit ChatSessionFetchPage(const ServerModels::Response::ChatSessionFetchPage& page);
};

}  // namespace AppModels::Response
