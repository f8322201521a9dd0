#pragma once

#include "platform/vendor/CarrierLoginClient.hpp"

namespace Vendor {

// Stands in for the carrier login client: records the initialisation (the secret only as whether one
// was given) and reports itself ready at once.
class RecordingCarrierLoginClient final : public CarrierLoginClient {
  public:
    void initialize(const std::string& appKey, const std::string& appSecret,
                    std::function<void(bool ready)> completion) override;
};

}  // namespace Vendor
