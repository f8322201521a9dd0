#include "platform/vendor/RecordingCarrierLoginClient.hpp"

#include "platform/vendor/CallLog.hpp"
#include "platform/vendor/SharedClient.hpp"

namespace Vendor {

namespace {
using SharedCarrierLogin = SharedClient<CarrierLoginClient, RecordingCarrierLoginClient>;
}  // namespace

std::shared_ptr<CarrierLoginClient> CarrierLoginClient::shared() {
    return SharedCarrierLogin::get();
}
void CarrierLoginClient::setShared(std::shared_ptr<CarrierLoginClient> client) {
    SharedCarrierLogin::set(std::move(client));
}

void RecordingCarrierLoginClient::initialize(const std::string& appKey, const std::string& appSecret,
                                             std::function<void(bool ready)> completion) {
    // An empty secret is logged as "0", a given one as "1".
    CallLog::record({"carrier_login",
                     "initialize",
                     {{"app_key", appKey}, {"has_app_secret", appSecret.empty() ? "0" : "1"}}});
    // Runs before initialize returns, so whatever the callback uses must be set up beforehand.
    if (completion) completion(true);
}

}  // namespace Vendor
