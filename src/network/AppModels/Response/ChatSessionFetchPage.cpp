/*
 * Converts a wire page of conversations one by one with Session::fromServer, keeping their order
 * and carrying the has-more flag over unchanged.
 */
#include "src/network/AppModels/Response/ChatSessionFetchPage.hpp"

namespace AppModels::Response {

ChatSessionFetchPage::ChatSessionFetchPage(const ServerModels::Response::ChatSessionFetchPage& page)
    : hasMore(page.has_more) {
    chatSessions.reserve(page.chat_sessions.size());
    for (const auto& session : page.chat_sessions) chatSessions.push_back(Session::fromServer(session));
}

}  // namespace AppModels::Response
