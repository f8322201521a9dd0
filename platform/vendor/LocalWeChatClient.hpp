#pragma once

#include "platform/vendor/WeChatClient.hpp"

#include <memory>

namespace Net {
class Session;
}

namespace Vendor {

// The WeChat client of this machine. Whether the WeChat app is "installed" is the setting
// `installedSetting` ("true"); WeChat's side is the local service at the address `hostSetting` names.
// An authorization request goes to the service, whose answer is the address WeChat would open the
// app with ("wx<app id>://oauth?code=…&state=…", or without a code when the user declined); the
// system then opens the app with it, and the app hands it back here. Main thread.
class LocalWeChatClient final : public WeChatClient {
  public:
    static constexpr const char* installedSetting = "wechat.installed";
    static constexpr const char* hostSetting = "wechat.host";

    LocalWeChatClient();
    ~LocalWeChatClient() override;

    bool registerApp(const std::string& appId, const std::string& universalLink) override;
    bool isWXAppInstalled() override;
    void sendAuthRequest(const std::string& scope, const std::string& state) override;
    bool handleOpenURL(const std::string& url, Delegate& delegate) override;
    bool handleOpenUniversalLink(const std::string& url, Delegate& delegate) override;

  private:
    std::string appId_;
    std::string universalLink_;
    std::unique_ptr<Net::Session> session_;
};

}  // namespace Vendor
