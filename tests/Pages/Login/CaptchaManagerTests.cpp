// The code sender: its captcha, its request, its toasts and events, and the resend cool-down.
#include "platform/foundation/Bundle.hpp"
#include "platform/vendor/CallLog.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "tests/Pages/Login/SignInFixture.hpp"

namespace CaptchaManagerTests {

using CaptchaManagerTypes::PassCodeScenario;

// Plays the send button against the fixture's service. send() asks for the captcha the manager
// picks and, if it gets an answer, requests the code; a test then reads the toasts, the recorded
// events and the manager's remainTime and enable. The countdown moves when a test calls tick(),
// and captchaKinds() tells from the call log which captcha was asked.
class CodeSender : public SignInFixture {
  protected:
    // The region's captcha, then the code: as the send button does it.
    void send(CaptchaManager& manager, const std::string& account,
              PassCodeScenario scenario = PassCodeScenario::login) {
        // Read once up front, since it decides two things that must agree: which captcha is asked,
        // and which of sendCode's two answer arguments gets the result while the other stays
        // empty.
        const bool international = manager.usesInternationalCaptcha();
        run([&]() -> Concurrency::Task<bool> {
            auto ask = international ? manager.validateHCaptcha(UIKit::UIUserInterfaceStyle::dark)
                                     : manager.requestRid();
            const auto answer = co_await std::move(ask);
            // No answer means no request. The cases with the answer set to "failed" or "cancelled"
            // end here, which is why the request count can stay the same.
            if (!answer) co_return false;
            const auto target = account.find('@') == std::string::npos
                                    ? CaptchaManager::Account::mobile(account)
                                    : CaptchaManager::Account::email(account);
            auto request = manager.sendCode(target, international ? "" : *answer,
                                            international ? *answer : "", scenario, std::nullopt);
            co_await std::move(request);
            co_return true;
        });
        // Runs what the send has left queued on the main actor, so that a test's next line sees
        // the toasts and events.
        Concurrency::MainActor::drain();
    }
    std::vector<std::string> captchaKinds() {
        std::vector<std::string> kinds;
        for (const auto& call : Vendor::CallLog::callsOf("captcha")) kinds.push_back(call.details.at("kind"));
        return kinds;
    }
};

TEST_F(CodeSender, ACodeSentStartsTheCoolDownThatTicksBackToIdle) {
    auto& manager = makeCaptcha(RegionManager::Region::CN);
    EXPECT_TRUE(manager.enable.wrappedValue());
    send(manager, mobile);
    EXPECT_EQ(captchaKinds(), (std::vector<std::string>{"slider"})) << "mainland China: the domestic captcha";
    ASSERT_TRUE(service->lastCode(mobile));
    EXPECT_EQ(lastToast(), Foundation::localizedString("sendCodeOkToast"));
    EXPECT_EQ(manager.remainTime.wrappedValue(), std::optional<std::int64_t>(60));
    EXPECT_FALSE(manager.enable.wrappedValue());
    const auto results = eventsNamed("login_request_result");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(textOf(results[0], "login_request_type"), "create_sms_verification_code");
    EXPECT_EQ(integerOf(results[0], "is_success"), 1);

    // The count starts at 60, so 59 ticks leave 1 with the button still off. The sixtieth clears
    // the value instead of showing 0, and turns the button on.
    for (int second = 0; second < 59; ++second) tick();
    EXPECT_EQ(manager.remainTime.wrappedValue(), std::optional<std::int64_t>(1));
    EXPECT_FALSE(manager.enable.wrappedValue());
    tick();
    EXPECT_EQ(manager.remainTime.wrappedValue(), std::nullopt);
    EXPECT_TRUE(manager.enable.wrappedValue());
    tick();  // the timer has ended
    EXPECT_EQ(manager.remainTime.wrappedValue(), std::nullopt);
}

TEST_F(CodeSender, TheServiceRefusesTooFrequentCodesAndFailedCaptchas) {
    auto& manager = makeCaptcha(RegionManager::Region::CN);
    send(manager, mobile);
    // Ends the app's own cool-down at once: started at 0, it is over after one tick. The service's
    // send window still runs, so the next send gets through to the service and is refused there.
    manager.startCoolDown(0, "");
    tick();
    ASSERT_TRUE(manager.enable.wrappedValue());
    // Again within the service's send window.
    send(manager, mobile);
    EXPECT_EQ(lastToast(), Foundation::localizedString("authPassCodeFrequentToast"));
    // A refused code starts no cool-down, so the user can try again at once.
    EXPECT_TRUE(manager.enable.wrappedValue());
    EXPECT_EQ(integerOf(eventsNamed("login_request_result").back(), "is_success"), 0);

    // A captcha answer the service does not take.
    Foundation::Settings::shared().set(std::string(Vendor::RecordingCaptchaClient::answerSetting), "made-up");
    // A number that has had no code yet, so the refusal comes from the captcha answer and not from
    // the send window.
    send(manager, "13900139000");
    EXPECT_EQ(lastToast(), Foundation::localizedString("exectionEnvironmentExecptionToast"));
    EXPECT_FALSE(service->lastCode("13900139000"));

    // A captcha that fails before anything is sent: the domestic one tells nothing.
    const auto before = toasts->toasts().size();
    // The sends above have already left toasts and requests, so both are compared with their
    // counts from before.
    const auto requests = requestsTo("/api/v0/users/create_sms_verification_code");
    Foundation::Settings::shared().set(std::string(Vendor::RecordingCaptchaClient::answerSetting), "failed");
    send(manager, "13900139000");
    EXPECT_EQ(toasts->toasts().size(), before);
    EXPECT_EQ(requestsTo("/api/v0/users/create_sms_verification_code"), requests);
    EXPECT_TRUE(manager.enable.wrappedValue());
}

TEST_F(CodeSender, OutsideMainlandChinaTheInternationalCaptchaSendsEmailCodes) {
    auto& manager = makeCaptcha(RegionManager::Region::US);
    EXPECT_TRUE(manager.usesInternationalCaptcha());
    send(manager, "ada@example.com", PassCodeScenario::resetPassword);
    EXPECT_EQ(captchaKinds(), (std::vector<std::string>{"widget"}));
    EXPECT_EQ(Vendor::CallLog::callsOf("captcha").back().details.at("theme"), "light")
        << "asked in the dark, the widget still has its one look";
    EXPECT_TRUE(service->lastCode("ada@example.com")) << "the service sends even to an unknown address";
    EXPECT_EQ(textOf(eventsNamed("login_request_result").back(), "login_request_type"),
              "create_email_verification_code");

    Foundation::Settings::shared().set(std::string(Vendor::RecordingCaptchaClient::answerSetting), "failed");
    send(manager, "bob@example.com", PassCodeScenario::resetPassword);
    // Unlike the domestic captcha, the international one tells its failure, with the client's own
    // text put into the toast.
    EXPECT_EQ(lastToast(), LocalizedFormat::hcaptchaUnexpectedToast("failed"));
    Foundation::Settings::shared().set(std::string(Vendor::RecordingCaptchaClient::answerSetting),
                                       "cancelled");
    const auto before = toasts->toasts().size();
    send(manager, "bob@example.com", PassCodeScenario::resetPassword);
    EXPECT_EQ(toasts->toasts().size(), before) << "a challenge the user closed tells nothing";

    // With false as its second argument, even the US region does not use the international
    // captcha.
    EXPECT_FALSE(makeCaptcha(RegionManager::Region::US, false).usesInternationalCaptcha());
}

TEST_F(CodeSender, RegionsAndLocalesOfTheRequest) {
    // Three groups: CN keeps its own name, JP falls under SG, and US under GLOBAL.
    EXPECT_EQ(makeCaptcha(RegionManager::Region::CN).captchaRegion(), "CN");
    EXPECT_EQ(makeCaptcha(RegionManager::Region::JP).captchaRegion(), "SG");
    EXPECT_EQ(makeCaptcha(RegionManager::Region::US).captchaRegion(), "GLOBAL");
    Foundation::Locale::setCurrent(Foundation::Locale("zh_CN"));
    EXPECT_EQ(CaptchaManager::messageLocale(), AppModels::Request::BizLocale::cn);
    Foundation::Locale::setCurrent(Foundation::Locale("zh_TW"));
    // The language alone does not decide: zh_CN gets Chinese messages, zh_TW English ones.
    EXPECT_EQ(CaptchaManager::messageLocale(), AppModels::Request::BizLocale::en);

    Foundation::Locale::setCurrent(Foundation::Locale("zh_CN"));
    auto& manager = makeCaptcha(RegionManager::Region::CN);
    send(manager, mobile);
    // The body has to be opened with the test's decryptor before it can be parsed; the assertion
    // after it stops the test if that yields nothing.
    const auto body =
        testBodyDecryptor().open(server.requestsTo("/api/v0/users/create_sms_verification_code").back());
    ASSERT_TRUE(body);
    const auto sent = boost::json::parse(*body).as_object();
    EXPECT_EQ(sent.at("locale"), "zh_CN");
    EXPECT_EQ(sent.at("scenario"), "login");
    EXPECT_EQ(sent.at("shumei_verification").as_object().at("region"), "CN");
}

TEST_F(CodeSender, OnlyTheNewNumberStepEndsACoolDownEarly) {
    auto& manager = makeCaptcha();
    manager.startCoolDown(30, "");
    // Set by hand, so that the true expected below has to come from the second resetCoolDown.
    manager.enable = false;
    manager.resetCoolDown(PasscodeVerifyTypes::Login{});
    EXPECT_EQ(manager.remainTime.wrappedValue(), std::optional<std::int64_t>(30));
    manager.resetCoolDown(PasscodeVerifyTypes::VerifyNewNumber{"ticket", nullptr});
    EXPECT_EQ(manager.remainTime.wrappedValue(), std::nullopt);
    EXPECT_TRUE(manager.enable.wrappedValue());
    // A tick after the reset must not bring the old count of 30 back.
    tick();
    EXPECT_EQ(manager.remainTime.wrappedValue(), std::nullopt);
}

}  // namespace CaptchaManagerTests
