#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Vendor {

// The one-tap carrier login client: initialised once with the application's key and secret.
class CarrierLoginClient {
  public:
    static std::shared_ptr<CarrierLoginClient> shared();
    // nullptr puts the recording stand-in back.
    static void setShared(std::shared_ptr<CarrierLoginClient> client);

    virtual ~CarrierLoginClient() = default;
    // Calls back (on the caller's thread for the stand-in) with whether the client is ready.
    virtual void initialize(const std::string& appKey, const std::string& appSecret,
                            std::function<void(bool ready)> completion) = 0;
};

}  // namespace Vendor
