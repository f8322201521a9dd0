#pragma once

#include "src/app/RealUserMonitoringClient.hpp"

// Stands in for the real-user-monitoring client: appends each call to RecordedTelemetry's monitoring
// file. The client token is a secret and is never written.
class RecordingRealUserMonitoringClient final : public RealUserMonitoringClient {
  public:
    void start(const Configuration& configuration) override;
    void startRum(const RumConfiguration& configuration) override;
    void addAction(const std::string& name, const std::string& actionType,
                   const VTEvent::PropertyMap& properties) override;
};
