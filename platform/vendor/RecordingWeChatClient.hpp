#pragma once

#include "platform/vendor/WeChatClient.hpp"

namespace Vendor {

// Stands in for the login client: records every call; registration succeeds, and no URL is its own.
class RecordingWeChatClient final : public WeChatClient {
  public:
    bool registerApp(const std::string& appId, const std::string& universalLink) override;
    bool handleOpenURL(const std::string& url) override;
    bool handleOpenUniversalLink(const std::string& url) override;
};

}  // namespace Vendor
