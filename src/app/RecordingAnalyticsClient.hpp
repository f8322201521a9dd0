#pragma once

#include "src/app/ProductAnalyticsClient.hpp"

// Stands in for the product-analytics client: appends each event to RecordedTelemetry's analytics file.
class RecordingAnalyticsClient final : public ProductAnalyticsClient {
  public:
    void logEvent(const std::string& name, const VTEvent::PropertyMap& properties) override;
};
