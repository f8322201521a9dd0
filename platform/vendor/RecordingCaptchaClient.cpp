/*
 * Answers a captcha challenge synchronously: the call is logged, onShown runs, and the completion
 * has its result before verify returns.
 */
#include "platform/vendor/RecordingCaptchaClient.hpp"

#include "platform/foundation/Settings.hpp"
#include "platform/vendor/CallLog.hpp"

namespace Vendor {

void RecordingCaptchaClient::verify(const Challenge& challenge, Completion completion) {
    CallLog::record({"captcha",
                     "verify",
                     {{"kind", "slider"}, {"theme", challenge.theme}, {"locale", challenge.locale}}});
    if (challenge.onShown) challenge.onShown();
    if (!completion) return;
    // Read on each call, after onShown has run. Text other than the two outcome words, say "abc",
    // is passed on as the token.
    const auto answer = Foundation::Settings::shared().string(answerSetting, "");
    if (answer == "cancelled") {
        completion(std::unexpected(Failure{Failure::Kind::cancelled}));
    } else if (answer.empty() || answer == "failed") {
        completion(std::unexpected(Failure{Failure::Kind::failed}));
    } else {
        completion(answer);
    }
}

}  // namespace Vendor
