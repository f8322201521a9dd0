/*
 * Keeps one replaceable client for analytics and one for monitoring, each in an atomic shared
 * pointer. Getters hand out a shared copy and setters swap the stored pointer, so a caller can
 * finish with the old client after a replacement.
 */
#include "src/app/TelemetryClients.hpp"

#include "src/app/RecordingAnalyticsClient.hpp"
#include "src/app/RecordingRealUserMonitoringClient.hpp"

#include <atomic>

namespace TelemetryClients {

namespace {

// Sends read these from any thread without a lock of ours.
std::atomic<std::shared_ptr<ProductAnalyticsClient>>& analyticsSlot() {
    // The language runs this initialisation once, even when several threads arrive here first.
    static std::atomic<std::shared_ptr<ProductAnalyticsClient>> slot{
        std::make_shared<RecordingAnalyticsClient>()};
    return slot;
}

std::atomic<std::shared_ptr<RealUserMonitoringClient>>& monitoringSlot() {
    static std::atomic<std::shared_ptr<RealUserMonitoringClient>> slot{
        std::make_shared<RecordingRealUserMonitoringClient>()};
    return slot;
}

}  // namespace

std::shared_ptr<ProductAnalyticsClient> productAnalytics() {
    return analyticsSlot().load();
}
std::shared_ptr<RealUserMonitoringClient> realUserMonitoring() {
    return monitoringSlot().load();
}

void setProductAnalytics(std::shared_ptr<ProductAnalyticsClient> client) {
    // Null becomes a new recording client before the store, so a slot never holds null and senders
    // need no check.
    if (!client) client = std::make_shared<RecordingAnalyticsClient>();
    analyticsSlot().store(std::move(client));
}

void setRealUserMonitoring(std::shared_ptr<RealUserMonitoringClient> client) {
    if (!client) client = std::make_shared<RecordingRealUserMonitoringClient>();
    monitoringSlot().store(std::move(client));
}

}  // namespace TelemetryClients
