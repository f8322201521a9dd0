#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace Vendor {

// The WeChat login client: registered at launch with the app's id there and its universal link;
// sends authorization requests to the WeChat app, and reads the URLs and universal links the app is
// opened with, calling its delegate back on the main thread.
class WeChatClient {
  public:
    // The answer to an authorization request; a declined or failed one carries no code.
    struct AuthResponse {
        int errCode = 0;
        std::optional<std::string> state;
        std::optional<std::string> code;
    };
    // Another kind of answer to a request of the app.
    struct OtherResponse {
        int errCode = 0;
    };
    using Response = std::variant<AuthResponse, OtherResponse>;

    // What WeChat hands the app inside a request.
    struct Message {
        std::optional<std::string> messageExt;
    };
    struct ShowMessageRequest {
        Message message;
    };
    struct LaunchFromWeChatRequest {
        Message message;
    };
    struct OtherRequest {};
    using Request = std::variant<ShowMessageRequest, LaunchFromWeChatRequest, OtherRequest>;

    class Delegate {
      public:
        virtual ~Delegate() = default;
        virtual void onReq(const Request& request) = 0;
        virtual void onResp(const Response& response) = 0;
    };

    static std::shared_ptr<WeChatClient> shared();
    // nullptr puts the local stand-in back.
    static void setShared(std::shared_ptr<WeChatClient> client);

    virtual ~WeChatClient() = default;
    virtual bool registerApp(const std::string& appId, const std::string& universalLink) = 0;
    virtual bool isWXAppInstalled() = 0;
    // Opens WeChat with the request; the answer comes back as a URL the app is opened with.
    virtual void sendAuthRequest(const std::string& scope, const std::string& state) = 0;
    // Whether the client took the URL; when it did, the delegate has heard what it carried.
    virtual bool handleOpenURL(const std::string& url, Delegate& delegate) = 0;
    virtual bool handleOpenUniversalLink(const std::string& url, Delegate& delegate) = 0;
};

}  // namespace Vendor
