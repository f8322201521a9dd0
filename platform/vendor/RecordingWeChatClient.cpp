/*
 * Records WeChat calls and gives fixed answers: registration succeeds, and links are reported as
 * not handled. Nothing is stored, so the answers do not depend on whether registerApp ran.
 */
#include "platform/vendor/RecordingWeChatClient.hpp"

#include "platform/vendor/CallLog.hpp"
#include "platform/vendor/SharedClient.hpp"

namespace Vendor {

namespace {
using SharedWeChat = SharedClient<WeChatClient, RecordingWeChatClient>;
}  // namespace

std::shared_ptr<WeChatClient> WeChatClient::shared() {
    return SharedWeChat::get();
}
void WeChatClient::setShared(std::shared_ptr<WeChatClient> client) {
    SharedWeChat::set(std::move(client));
}

bool RecordingWeChatClient::registerApp(const std::string& appId, const std::string& universalLink) {
    CallLog::record({"wechat", "register_app", {{"app_id", appId}, {"universal_link", universalLink}}});
    // True whatever the arguments, even for an empty app id.
    return true;
}

bool RecordingWeChatClient::handleOpenURL(const std::string& url) {
    CallLog::record({"wechat", "handle_open_url", {{"url", url}}});
    // False tells the caller that the address was not taken here.
    return false;
}

bool RecordingWeChatClient::handleOpenUniversalLink(const std::string& url) {
    CallLog::record({"wechat", "handle_open_universal_link", {{"url", url}}});
    return false;
}

}  // namespace Vendor
