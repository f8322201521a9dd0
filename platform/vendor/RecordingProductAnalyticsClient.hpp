#pragma once

#include "platform/vendor/ProductAnalyticsClient.hpp"

#include <mutex>

namespace Vendor {

// Stands in for the product-analytics client: events go to RecordingFiles::analyticsFile(), every
// other call to the call log. The request-host callback is asked once at start for kinds 0, 4 and 5,
// and the hosts it gives are recorded.
class RecordingProductAnalyticsClient final : public ProductAnalyticsClient {
  public:
    void setRequestHostBlock(RequestHostBlock block) override;
    void start(const Configuration& configuration) override;
    void setUserUniqueID(const std::optional<std::string>& userId) override;
    void logEvent(const std::string& name, const PropertyMap& properties) override;

    // The host the client would send a request of this kind to; none before a callback is set.
    std::optional<std::string> requestHost(std::int64_t kind) const;

  private:
    mutable std::mutex mutex_;
    RequestHostBlock requestHostBlock_;
    std::string appId_;
};

}  // namespace Vendor
