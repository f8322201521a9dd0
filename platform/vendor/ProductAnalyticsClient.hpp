#pragma once

#include "platform/vendor/EventProperties.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Vendor {

// The product-analytics client: configured and started once, told the signed-in user, and given
// every analytics event (from any thread).
class ProductAnalyticsClient {
  public:
    struct Configuration {
        std::string appId;
        // The application's launch options; none when it was launched without any.
        std::optional<std::map<std::string, std::string>> launchOptions;
        std::string channel;
        bool abEnable = false;
        std::string serviceVendor;
        bool trackCrash = true;
        bool autoTrackInWebView = true;
        std::uint32_t autoTrackEventType = 0;
        bool autoTrackEnabled = false;
        bool showDebugLog = false;
        bool logEncryptionEnabled = true;
    };
    // Asked for the host of each request the client sends: (application id, request kind).
    using RequestHostBlock =
        std::function<std::optional<std::string>(const std::string& appId, std::int64_t kind)>;

    static std::shared_ptr<ProductAnalyticsClient> shared();
    // nullptr puts the recording stand-in back.
    static void setShared(std::shared_ptr<ProductAnalyticsClient> client);

    virtual ~ProductAnalyticsClient() = default;
    // A client that only takes events (a test's) ignores the rest.
    virtual void setRequestHostBlock(RequestHostBlock /*block*/) {}
    virtual void start(const Configuration& /*configuration*/) {}
    // None clears the user.
    virtual void setUserUniqueID(const std::optional<std::string>& /*userId*/) {}
    virtual void logEvent(const std::string& name, const PropertyMap& properties) = 0;
};

}  // namespace Vendor
