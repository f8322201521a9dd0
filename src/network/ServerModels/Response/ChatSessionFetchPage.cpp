/*
 * Decodes one page of conversations; both keys are required, and the elements of the array are
 * decoded by Session::decode.
 */
#include "src/network/ServerModels/Response/ChatSessionFetchPage.hpp"

#include "platform/json/JSONObjectDecoder.hpp"

namespace ServerModels::Response {

ChatSessionFetchPage ChatSessionFetchPage::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    ChatSessionFetchPage page;
    page.chat_sessions = o.requiredArray("chat_sessions", &Session::decode);
    page.has_more = o.required<bool>("has_more");
    return page;
}

}  // namespace ServerModels::Response
