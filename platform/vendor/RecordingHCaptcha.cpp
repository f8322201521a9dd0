/*
 * Answers a captcha widget's challenge from a setting, one main-actor turn later. validate and
 * stop share completion_, and whichever takes it first gives the answer, so a completion is not
 * called twice.
 */
#include "platform/vendor/RecordingHCaptcha.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/vendor/CallLog.hpp"
#include "platform/vendor/RecordingCaptchaClient.hpp"

namespace Vendor {

HCaptcha::Factory RecordingHCaptcha::factory() {
    return [](Config config) -> std::expected<std::shared_ptr<HCaptcha>, Error> {
        return std::make_shared<RecordingHCaptcha>(std::move(config));
    };
}

void RecordingHCaptcha::validate(UIKit::UIView&, bool, Completion completion) {
    CallLog::record({"captcha", "verify", {{"kind", "widget"}, {"theme", config_.theme}, {"locale", config_.locale}}});
    completion_ = std::move(completion);
    const auto answer = Foundation::Settings::shared().string(RecordingCaptchaClient::answerSetting, "");
    Result result = answer;
    if (answer == "cancelled")
        result = std::unexpected(Error{Error::Kind::challengeClosed});
    else if (answer.empty() || answer == "failed")
        result = std::unexpected(Error{Error::Kind::unexpected, "failed"});
    // The result is fixed now, but the completion is looked up when the task runs. If stop has
    // emptied it by then, or the widget is gone, the task does nothing.
    Concurrency::MainActor::post([weak = weak_from_this(), result = std::move(result)] {
        const auto self = weak.lock();
        if (!self) return;
        if (auto done = std::exchange(self->completion_, nullptr)) done(result);
    });
}

void RecordingHCaptcha::stop() {
    // Taking the completion out first leaves nothing for a pending answer; a second stop finds it
    // empty too.
    if (auto done = std::exchange(completion_, nullptr))
        Concurrency::MainActor::post([done = std::move(done)] { done(std::unexpected(Error{Error::Kind::challengeClosed})); });
}

}  // namespace Vendor
