#pragma once

#include "src/app/VTEventValue.hpp"

#include <string>

// The product-analytics client's process-wide event call. Called from any thread.
class ProductAnalyticsClient {
  public:
    virtual ~ProductAnalyticsClient() = default;
    virtual void logEvent(const std::string& name, const VTEvent::PropertyMap& properties) = 0;
};
