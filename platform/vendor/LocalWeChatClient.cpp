/*
 * Plays WeChat sign-in against a local HTTP service and turns incoming links into delegate
 * callbacks. sendAuthRequest posts the app id, scope and state, and the redirect address in the
 * reply goes to UIApplication::deliverURL. Once such an address reaches handleOpenURL, deliver
 * reads its query and calls the delegate; handleOpenUniversalLink leads to the same function from
 * a universal link. registerApp has to run first, because the id and link it stores decide whether
 * a request is sent and which addresses are accepted.
 */
#include "platform/vendor/LocalWeChatClient.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/net/Session.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/vendor/CallLog.hpp"
#include "platform/vendor/SharedClient.hpp"

#include <boost/json.hpp>
#include <boost/url.hpp>

#include <algorithm>
#include <cctype>

namespace Vendor {

namespace {

using SharedWeChat = SharedClient<WeChatClient, LocalWeChatClient>;

// A link back from the sign-in carries its one-time code in the query: the record keeps the rest.
std::string withoutQuery(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

std::string lower(std::string text) {
    // Taking unsigned char matters: std::tolower is undefined for most negative values, which a
    // plain char may hold.
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// What an address WeChat opens the app with carries: an authorization answer under "oauth", a
// message under "show" or "launch" (its extension text in "ext").
bool deliver(const boost::urls::url_view& url, const std::string& kind, WeChatClient::Delegate& delegate) {
    const auto params = url.params();
    // Tells a missing value from an empty one: "code=" gives an empty string, while a bare "code"
    // or no such key gives none.
    const auto value = [&params](const char* key) -> std::optional<std::string> {
        const auto found = params.find(key);
        if (found == params.end() || !(*found).has_value) return std::nullopt;
        return std::string((*found).value);
    };
    if (kind == "oauth") {
        WeChatClient::AuthResponse response;
        response.state = value("state");
        response.code = value("code");
        const auto errCode = value("errCode").value_or("0");
        try {
            // stoi throws on text such as "abc" and on numbers too big for int; both become -1, so
            // the delegate still gets its answer.
            response.errCode = std::stoi(errCode);
        } catch (...) {
            response.errCode = -1;
        }
        delegate.onResp(response);
        return true;
    }
    if (kind == "show") {
        delegate.onReq(WeChatClient::ShowMessageRequest{{value("ext")}});
        return true;
    }
    if (kind == "launch") {
        delegate.onReq(WeChatClient::LaunchFromWeChatRequest{{value("ext")}});
        return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<WeChatClient> WeChatClient::shared() {
    return SharedWeChat::get();
}
void WeChatClient::setShared(std::shared_ptr<WeChatClient> client) {
    SharedWeChat::set(std::move(client));
}

// Defined here, where Net::Session is complete: the header only forward-declares it, and the
// unique_ptr member must be able to delete it.
LocalWeChatClient::LocalWeChatClient() = default;
LocalWeChatClient::~LocalWeChatClient() = default;

bool LocalWeChatClient::registerApp(const std::string& appId, const std::string& universalLink) {
    CallLog::record({"wechat", "register_app", {{"app_id", appId}, {"universal_link", universalLink}}});
    appId_ = appId;
    universalLink_ = universalLink;
    return true;
}

bool LocalWeChatClient::isWXAppInstalled() {
    return Foundation::Settings::shared().string(installedSetting, "false") == "true";
}

void LocalWeChatClient::sendAuthRequest(const std::string& scope, const std::string& state) {
    CallLog::record({"wechat", "send_auth_request", {{"scope", scope}}});
    const auto host = Foundation::Settings::shared().string(hostSetting, "");
    // Without the app, or without WeChat's side, nothing answers.
    if (!isWXAppInstalled() || host.empty() || appId_.empty()) return;
    if (!session_) session_ = std::make_unique<Net::Session>();
    const boost::json::object body{{"appid", appId_}, {"scope", scope}, {"state", state}};
    auto request =
        session_->request(host + "/wechat/connect/authorize", Net::HTTPMethod::post,
                          boost::json::serialize(body), std::make_shared<Net::JSONParameterEncoder>());
    // The handler captures nothing of this client, so it never touches a client that is gone. A
    // failed request, malformed JSON or a missing redirect ends quietly, with no delegate call.
    request->validate().responseData(
        Concurrency::MainActor::executor(), [](const Net::DataResponse& response) {
            if (!response.data || response.error) return;
            boost::system::error_code error;
            const auto value = boost::json::parse(*response.data, error);
            if (error || !value.is_object()) return;
            const auto* redirect = value.as_object().if_contains("redirect");
            if (!redirect || !redirect->is_string()) return;
            // The switch back to the app.
            UIKit::UIApplication::shared().deliverURL(std::string(redirect->as_string()));
        });
}

bool LocalWeChatClient::handleOpenURL(const std::string& url, Delegate& delegate) {
    CallLog::record({"wechat", "handle_open_url", {{"url", withoutQuery(url)}}});
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed || appId_.empty() || lower(std::string(parsed->scheme())) != lower(appId_)) return false;
    return deliver(*parsed, std::string(parsed->host()), delegate);
}

bool LocalWeChatClient::handleOpenUniversalLink(const std::string& url, Delegate& delegate) {
    CallLog::record({"wechat", "handle_open_universal_link", {{"url", withoutQuery(url)}}});
    // An empty link would be a prefix of every address, so it is ruled out first.
    if (universalLink_.empty() || url.rfind(universalLink_, 0) != 0) return false;
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return false;
    // The last path segment names what the link carries.
    const auto path = std::string(parsed->path());
    // For the path "/app/oauth" the kind is "oauth"; a trailing slash leaves it empty, which
    // deliver refuses.
    const auto slash = path.find_last_of('/');
    return deliver(*parsed, slash == std::string::npos ? path : path.substr(slash + 1), delegate);
}

}  // namespace Vendor
