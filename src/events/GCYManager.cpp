/*
 * Starts the real-user-monitoring client: first the client with its upload address and token, then
 * its RUM part with the application id.
 */
#include "src/events/GCYManager.hpp"

#include "platform/foundation/Settings.hpp"
#include "src/events/TelemetryClients.hpp"

GCYManager& GCYManager::shared() {
    static GCYManager manager;
    return manager;
}

void GCYManager::start(const std::string& datawayUrl, const std::string& clientToken) {
    // Relaxed order publishes nothing but the flag: a thread that reads true must not conclude
    // that the client is configured yet.
    started_.store(true, std::memory_order_relaxed);
    const auto client = TelemetryClients::realUserMonitoring();
    const auto& settings = Foundation::Settings::shared();
    Vendor::RealUserMonitoringClient::Configuration configuration;
    configuration.datawayUrl = datawayUrl;
    configuration.clientToken = clientToken;
    // Without the setting the name is an empty string.
    configuration.serviceName = settings.string("rum.serviceName", "");
    configuration.compressIntakeRequests = true;
    client->start(configuration);
    Vendor::RealUserMonitoringClient::RumConfiguration rum;
    rum.applicationId = settings.string("rum.applicationId", "");
    client->startRum(rum);
}
