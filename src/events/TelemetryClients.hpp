#pragma once

#include "platform/vendor/MonitoringClient.hpp"
#include "platform/vendor/ProductAnalyticsClient.hpp"
#include "platform/vendor/RealUserMonitoringClient.hpp"

#include <memory>

// The process-wide outside telemetry clients. Until replaced they are the recording stand-ins, which
// append every call to files under the application data folder.
namespace TelemetryClients {

std::shared_ptr<Vendor::ProductAnalyticsClient> productAnalytics();
std::shared_ptr<Vendor::RealUserMonitoringClient> realUserMonitoring();
std::shared_ptr<Vendor::MonitoringClient> monitoring();

// nullptr puts the recording client back.
void setProductAnalytics(std::shared_ptr<Vendor::ProductAnalyticsClient> client);
void setRealUserMonitoring(std::shared_ptr<Vendor::RealUserMonitoringClient> client);
void setMonitoring(std::shared_ptr<Vendor::MonitoringClient> client);

}  // namespace TelemetryClients
