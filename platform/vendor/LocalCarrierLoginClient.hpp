#pragma once

#include "platform/vendor/CarrierLoginClient.hpp"

#include <memory>

namespace Net {
class Session;
}

namespace Vendor {

// The carrier login client of this machine: the carrier's side is the local service, at the address
// the setting `hostSetting` names. Requests are signed with the application's key and secret; a
// pre-fetch that the service does not answer within the time-out fails with `timeoutCode`, and the
// service's refusal ({"error_code", "message"}) comes back as that error. Main thread.
class LocalCarrierLoginClient final : public CarrierLoginClient {
  public:
    static constexpr const char* hostSetting = "carrierLogin.host";
    static constexpr int timeoutCode = -1001;
    static constexpr int notReadyCode = -1002;
    static constexpr int transportCode = -1003;

    LocalCarrierLoginClient();
    ~LocalCarrierLoginClient() override;

    void initialize(const std::string& appKey, const std::string& appSecret, int privacyLevel) override;
    void setPrivacyAgreed(bool agreed) override;
    void setPrefetchTimeout(double seconds) override;
    void prefetchNumber(Completion completion) override;
    void requestLoginToken(Completion completion) override;

  private:
    void call(const std::string& path, Completion completion);

    std::string appKey_;
    std::string appSecret_;
    int privacyLevel_ = 0;
    bool agreed_ = false;
    double timeout_ = 0;
    std::unique_ptr<Net::Session> session_;
};

}  // namespace Vendor
