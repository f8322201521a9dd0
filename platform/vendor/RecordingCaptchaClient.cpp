#include "platform/vendor/RecordingCaptchaClient.hpp"

#include "platform/foundation/Settings.hpp"
#include "platform/vendor/CallLog.hpp"
#include "platform/vendor/SharedClient.hpp"

namespace Vendor {

namespace {
using SharedCaptcha = SharedClient<CaptchaClient, RecordingCaptchaClient>;
}  // namespace

std::shared_ptr<CaptchaClient> CaptchaClient::shared() {
    return SharedCaptcha::get();
}
void CaptchaClient::setShared(std::shared_ptr<CaptchaClient> client) {
    SharedCaptcha::set(std::move(client));
}

void RecordingCaptchaClient::verify(const Challenge& challenge, Completion completion) {
    CallLog::record(
        {"captcha",
         "verify",
         {{"site_key", challenge.siteKey}, {"host", challenge.host}, {"locale", challenge.locale}}});
    if (!completion) return;
    const auto answer = Foundation::Settings::shared().string(answerSetting, "");
    if (answer == "cancelled") {
        completion(std::unexpected(Failure::cancelled));
    } else if (answer.empty() || answer == "failed") {
        completion(std::unexpected(Failure::failed));
    } else {
        completion(answer);
    }
}

}  // namespace Vendor
