#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vendor {

// The crash and performance monitoring client: configured and started once, told the signed-in user;
// its device id travels with every request to the service.
class MonitoringClient {
  public:
    struct Configuration {
        std::string appId;
        std::string appToken;
        std::string channel;
        std::uint64_t defaultMonitors = 0;  // bit set of the client's monitors
        int deviceIdSource = 0;
    };

    static std::shared_ptr<MonitoringClient> shared();
    // nullptr puts the recording stand-in back.
    static void setShared(std::shared_ptr<MonitoringClient> client);

    virtual ~MonitoringClient() = default;
    virtual void start(const Configuration& configuration) = 0;
    // None clears the user.
    virtual void setUserID(const std::optional<std::string>& userId) = 0;
    // The client's id of this device; empty when it has none. Any thread.
    virtual std::string deviceID() const = 0;
};

}  // namespace Vendor
