#pragma once

#include <memory>
#include <string>

namespace Vendor {

// The WeChat login client: registered at launch with the app's id there and its
// universal link; handed the URLs and universal links the app is opened with.
class WeChatClient {
  public:
    static std::shared_ptr<WeChatClient> shared();
    // nullptr puts the recording stand-in back.
    static void setShared(std::shared_ptr<WeChatClient> client);

    virtual ~WeChatClient() = default;
    virtual bool registerApp(const std::string& appId, const std::string& universalLink) = 0;
    // Whether the client took the URL.
    virtual bool handleOpenURL(const std::string& url) = 0;
    virtual bool handleOpenUniversalLink(const std::string& url) = 0;
};

}  // namespace Vendor
