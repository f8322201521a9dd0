/*
 * Declares the interface through which monitoring is configured and fed: two option sets, each
 * passed to its own start call, and then named actions with a type and properties.
 */
#pragma once

#include "src/app/VTEventValue.hpp"

#include <string>

// The real-user-monitoring client: configured and started once, then given actions from any thread.
class RealUserMonitoringClient {
  public:
    struct Configuration {
        std::string datawayUrl;
        std::string clientToken;
        std::string serviceName;
        // On unless the caller turns it off, like the four tracking switches below; the strings
        // have no preset value.
        bool compressIntakeRequests = true;
    };
    struct RumConfiguration {
        std::string applicationId;
        bool traceUserViews = true;
        bool traceUserActions = true;
        bool trackCrashes = true;
        bool trackFreezes = true;
    };

    virtual ~RealUserMonitoringClient() = default;
    virtual void start(const Configuration& configuration) = 0;
    virtual void startRum(const RumConfiguration& configuration) = 0;
    // An implementation has to guard its own state, since calls may overlap.
    virtual void addAction(const std::string& name, const std::string& actionType,
                           const VTEvent::PropertyMap& properties) = 0;
};
