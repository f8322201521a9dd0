/*
 * Links the WeChat client to the app. It holds at most one waiting authorization, as a callback
 * and a state string in static storage, and calls the callback when a reply with the same state
 * arrives. Messages coming from WeChat are parsed as JSON, and a link the app can handle goes to
 * the launch task pool.
 */
#include "src/Pages/Login/Providers/WXAdapter.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/foundation/UUID.hpp"
#include "src/app/Account/LaunchTaskPool.hpp"
#include "src/network/ClientMonitorEvent.hpp"

#include <boost/json.hpp>

WXAdapter::AuthCallback& WXAdapter::authCallback() {
    static AuthCallback callback;
    return callback;
}

std::optional<std::string>& WXAdapter::authState() {
    static std::optional<std::string> state;
    return state;
}

void WXAdapter::resetForTesting() {
    authCallback() = nullptr;
    authState().reset();
}

void WXAdapter::requestAuthorization(AuthCallback completion) {
    Concurrency::MainActor::assertIsolated();
    const auto state = Foundation::UUID().uuidString();
    Vendor::WeChatClient::shared()->sendAuthRequest("snsapi_userinfo", state);
    // A newer request replaces one that still waits, and a reply to the older one no longer
    // matches the state.
    authCallback() = std::move(completion);
    authState() = state;
}

void WXAdapter::handleResponse(const Vendor::WeChatClient::Response& response) {
    const auto* auth = std::get_if<Vendor::WeChatClient::AuthResponse>(&response);
    if (!auth) return;
    if (!authCallback()) {
        sendClientMonitorEvent("wechat_no_state_error", {});
        return;
    }
    // Only the answer to the request that waits.
    if (!auth->state || *auth->state != authState()) return;
    // Both slots are emptied before the call, so the callback can start a new request without
    // having it wiped afterwards.
    const auto callback = std::move(authCallback());
    authCallback() = nullptr;
    authState().reset();
    callback(*auth);
}

void WXAdapter::handleRequest(const Vendor::WeChatClient::Request& request) {
    if (const auto* show = std::get_if<Vendor::WeChatClient::ShowMessageRequest>(&request)) {
        if (show->message.messageExt) handleMessageExt(*show->message.messageExt);
    }
    if (const auto* launch = std::get_if<Vendor::WeChatClient::LaunchFromWeChatRequest>(&request)) {
        if (launch->message.messageExt) handleMessageExt(*launch->message.messageExt);
    }
}

void WXAdapter::handleMessageExt(const std::string& ext) {
    boost::system::error_code error;
    // With the error code, malformed text is reported here and ignored instead of throwing.
    const auto value = boost::json::parse(ext, error);
    if (error || !value.is_object()) return;
    const auto& object = value.as_object();
    // A missing or null type counts as a link; any other value than "link", such as "card" or 3,
    // ends the handling.
    if (const auto* type = object.if_contains("type"); type && !type->is_null()) {
        if (!type->is_string() || type->as_string() != "link") return;
    }
    const auto* link = object.if_contains("link");
    if (!link || !link->is_string()) return;
    const auto url = Foundation::URL::fromString(std::string(link->as_string()));
    if (!url) return;
    if (LaunchTaskPool::canHandle(url->absoluteString()))
        LaunchTaskPool::shared().handle(url->absoluteString());
}
