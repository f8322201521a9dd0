#pragma once

#include "platform/vendor/RealUserMonitoringClient.hpp"

namespace Vendor {

// Stands in for the real-user-monitoring client: appends each call to
// RecordingFiles::realUserMonitoringFile(). The client token is a secret and is never written.
class RecordingRealUserMonitoringClient final : public RealUserMonitoringClient {
  public:
    void start(const Configuration& configuration) override;
    void startRum(const RumConfiguration& configuration) override;
    void addAction(const std::string& name, const std::string& actionType,
                   const PropertyMap& properties) override;
    void bindUser(const std::string& userId) override;
    void unbindUser() override;
};

}  // namespace Vendor
