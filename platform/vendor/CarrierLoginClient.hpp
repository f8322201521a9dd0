#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vendor {

// The one-tap carrier login client: initialised once with the application's key, secret and a
// privacy level; pre-fetches the SIM's masked number and hands out one-time login tokens.
class CarrierLoginClient {
  public:
    struct Error {
        int code = 0;
        std::string message;
    };
    // Called once, on any thread, with the answer's JSON object text or an error (either may be
    // missing).
    using Completion = std::function<void(std::optional<std::string> result, std::optional<Error> error)>;

    static std::shared_ptr<CarrierLoginClient> shared();
    // nullptr puts the local stand-in back.
    static void setShared(std::shared_ptr<CarrierLoginClient> client);

    virtual ~CarrierLoginClient() = default;
    virtual void initialize(const std::string& appKey, const std::string& appSecret, int privacyLevel) = 0;
    virtual void setPrivacyAgreed(bool agreed) = 0;
    virtual void setPrefetchTimeout(double seconds) = 0;
    // The masked number, its carrier and the carrier's terms.
    virtual void prefetchNumber(Completion completion) = 0;
    // The one-time login token with the operator token.
    virtual void requestLoginToken(Completion completion) = 0;
};

}  // namespace Vendor
