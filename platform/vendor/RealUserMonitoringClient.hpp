#pragma once

#include "platform/vendor/EventProperties.hpp"

#include <memory>
#include <string>

namespace Vendor {

// The real-user-monitoring client: configured and started once, then given actions from any thread,
// and bound to the signed-in user.
class RealUserMonitoringClient {
  public:
    struct Configuration {
        std::string datawayUrl;
        std::string clientToken;
        std::string serviceName;
        bool compressIntakeRequests = true;
    };
    struct RumConfiguration {
        std::string applicationId;
        bool traceUserViews = true;
        bool traceUserActions = true;
        bool trackCrashes = true;
        bool trackFreezes = true;
    };

    static std::shared_ptr<RealUserMonitoringClient> shared();
    // nullptr puts the recording stand-in back.
    static void setShared(std::shared_ptr<RealUserMonitoringClient> client);

    virtual ~RealUserMonitoringClient() = default;
    virtual void start(const Configuration& configuration) = 0;
    virtual void startRum(const RumConfiguration& configuration) = 0;
    virtual void addAction(const std::string& name, const std::string& actionType,
                           const PropertyMap& properties) = 0;
    virtual void bindUser(const std::string& userId) = 0;
    virtual void unbindUser() = 0;
};

}  // namespace Vendor
