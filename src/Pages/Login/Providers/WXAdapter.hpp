#pragma once

#include "platform/vendor/WeChatClient.hpp"

#include <functional>
#include <optional>
#include <string>

// The app's one contact with the WeChat client: sends the authorization requests of WeChat sign-in
// and binding and keeps the one callback that waits for the answer; reads what WeChat hands the app.
// Main thread only.
class WXAdapter {
  public:
    using AuthCallback = std::function<void(const Vendor::WeChatClient::AuthResponse&)>;
    WXAdapter() = delete;

    // A new request replaces the one still waiting, whose callback is dropped uncalled.
    static void requestAuthorization(AuthCallback completion);
    static void handleResponse(const Vendor::WeChatClient::Response& response);
    static void handleRequest(const Vendor::WeChatClient::Request& request);
    // {"type": "link" (optional), "link": URL}: the app's own links go to the launch-task pool.
    static void handleMessageExt(const std::string& ext);

    static bool hasPendingAuthorization() { return static_cast<bool>(authCallback()); }
    // A fresh process's state (tests).
    static void resetForTesting();

  private:
    static AuthCallback& authCallback();
    static std::optional<std::string>& authState();
};

// The application and scene delegates' side of the WeChat client: both hand its callbacks here.
class WXAdapterDelegate final : public Vendor::WeChatClient::Delegate {
  public:
    void onReq(const Vendor::WeChatClient::Request& request) override { WXAdapter::handleRequest(request); }
    void onResp(const Vendor::WeChatClient::Response& response) override {
        WXAdapter::handleResponse(response);
    }
};
