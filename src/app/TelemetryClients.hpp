#pragma once

#include "src/app/ProductAnalyticsClient.hpp"
#include "src/app/RealUserMonitoringClient.hpp"

#include <memory>

// The process-wide outside telemetry clients. Until replaced they are the recording clients, which
// append every call to files under the application data folder.
namespace TelemetryClients {

std::shared_ptr<ProductAnalyticsClient> productAnalytics();
std::shared_ptr<RealUserMonitoringClient> realUserMonitoring();

// nullptr puts the recording client back.
void setProductAnalytics(std::shared_ptr<ProductAnalyticsClient> client);
void setRealUserMonitoring(std::shared_ptr<RealUserMonitoringClient> client);

}  // namespace TelemetryClients
