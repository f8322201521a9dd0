/*
 * Forwards to the shared instance kept by each vendor client class, so code that sends telemetry
 * and code that swaps a client meet at the same object. No client is stored here.
 */
#include "src/events/TelemetryClients.hpp"

namespace TelemetryClients {

std::shared_ptr<Vendor::ProductAnalyticsClient> productAnalytics() {
    return Vendor::ProductAnalyticsClient::shared();
}
std::shared_ptr<Vendor::RealUserMonitoringClient> realUserMonitoring() {
    return Vendor::RealUserMonitoringClient::shared();
}
std::shared_ptr<Vendor::MonitoringClient> monitoring() { return Vendor::MonitoringClient::shared(); }

// The pointer is taken by value and moved on, so a caller that keeps its own copy can go on using
// the client.
void setProductAnalytics(std::shared_ptr<Vendor::ProductAnalyticsClient> client) {
    Vendor::ProductAnalyticsClient::setShared(std::move(client));
}
void setRealUserMonitoring(std::shared_ptr<Vendor::RealUserMonitoringClient> client) {
    Vendor::RealUserMonitoringClient::setShared(std::move(client));
}
void setMonitoring(std::shared_ptr<Vendor::MonitoringClient> client) {
    Vendor::MonitoringClient::setShared(std::move(client));
}

}  // namespace TelemetryClients
