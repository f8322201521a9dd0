/*
 * Copies an update-check answer from the wire types into the app's own, keeping each absent part
 * absent.
 */
#include "src/network/AppModels/Response/UpdateCheck.hpp"

namespace AppModels::Response {

namespace {

std::optional<UpdateCheck::Content> content(
    const std::optional<ServerModels::Response::UpdateCheck::ShowContent>& show) {
    if (!show) return std::nullopt;
    return UpdateCheck::Content{show->title, show->detail};
}

}  // namespace

// The function is named with its namespace because the member `content` hides it inside the
// struct; the constructor below does the same.
UpdateCheck::AltApp::AltApp(const ServerModels::Response::UpdateCheck::AltApp& server)
    : content(Response::content(server.show_content)), iosAppId(server.ios_app_id) {}

UpdateCheck::UpdateCheck(const ServerModels::Response::UpdateCheck& server)
    : showKey(server.show_key), content(Response::content(server.show_content)) {
    if (server.alt_app) altApp = AltApp(*server.alt_app);
}

}  // namespace AppModels::Response
