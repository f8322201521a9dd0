// Sign in with Apple and Google sign-in from the login screen's own buttons, through the sheet
// stand-ins and the service's provider sign-ins on loopback: success, cancel and refusal, with the
// toasts and events of each; and the login screen's provider buttons in light, dark and Chinese.
#include "platform/concurrency/CheckedContinuation.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "src/Pages/Login/PasscodeVerifyViewController.hpp"
#include "src/Pages/Login/Views/AccountInputView.hpp"
#include "src/Pages/Login/Views/PassCodeInputView.hpp"
#include "src/Pages/Session/SessionViewController.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/events/RecordedTelemetry.hpp"
#include "tests/Pages/Login/ProviderFixture.hpp"

namespace ProviderSignInTests {

// An Apple client that answers with what the test gives it: the outside client's other answers.
class ScriptedAppleClient final : public Vendor::AppleSignInClient {
  public:
    explicit ScriptedAppleClient(std::expected<Credential, Error> answer) : answer_(std::move(answer)) {}
    void performRequest(const Request&, UIKit::UIViewController&, Completion completion) override {
        // Posted, so that performRequest returns before the completion runs, as a sheet waiting
        // for a person would behave. The closure takes a copy of the answer and does not need the
        // client to stay alive.
        Concurrency::MainActor::post([completion, answer = answer_] { completion(answer); });
    }

  private:
    std::expected<Credential, Error> answer_;
};

// A Google client that answers with what the test gives it: the outside client's error codes and a
// sign-in without an identity token, which the sheet stand-in never gives.
class ScriptedGoogleClient final : public Vendor::GoogleSignInClient {
  public:
    explicit ScriptedGoogleClient(std::expected<SignInResult, Error> answer) : answer_(std::move(answer)) {}
    // Does nothing: these tests script the answer to a tap, not a session restored earlier.
    void restorePreviousSignIn() override {}
    void signIn(UIKit::UIViewController&, Completion completion) override {
        Concurrency::MainActor::post([completion, answer = answer_] { completion(answer); });
    }

  private:
    std::expected<SignInResult, Error> answer_;
};

// Stored consent does not cover the terms of the login screen. A test either ticks the agreement
// first or accepts the alert that the first tap brings up.
class ProviderSignIn : public ProviderFixture {
  protected:
    void SetUp() override {
        ProviderFixture::SetUp();
        storeConsent();
        APPKVStorage::shared().setAppWelcomeShowed(true);
    }
    // The login screen's button with that title key.
    std::shared_ptr<VTButton> button(const std::shared_ptr<LoginViewController>& login, const char* key) {
        // Compares with the title in the current language, so the same key finds the button after
        // a change of locale as well. A missing button is recorded as a failure and returned as
        // null.
        for (const auto& b : login->loginButtons())
            if (b->accessibilityLabel == Foundation::localizedString(key)) return b;
        ADD_FAILURE() << "no button " << key;
        return nullptr;
    }
    std::vector<std::string> buttonLabels(const std::shared_ptr<LoginViewController>& login) {
        std::vector<std::string> labels;
        for (const auto& b : login->loginButtons()) labels.push_back(b->accessibilityLabel);
        return labels;
    }
    static std::vector<std::string> texts(const std::vector<std::string>& keys) {
        std::vector<std::string> out;
        for (const auto& key : keys) out.push_back(Foundation::localizedString(key));
        return out;
    }
    std::optional<RecordedTelemetry::Entry> lastEvent(const std::string& name, const std::string& key,
                                                      const std::string& value) {
        const auto all = eventsNamed(name);
        // Searched from the end, so the latest match wins. The value matters because Apple, Google
        // and the number binding report under the same event names and differ only in their type
        // property.
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (textOf(*it, key) == value) return *it;
        return std::nullopt;
    }
    std::string bodyOf(const std::string& path) {
        const auto requests = server.requestsTo(path);
        // Empty when the path was never asked, so a search in the body fails cleanly instead of
        // reading the back of an empty list.
        return requests.empty() ? std::string() : requests.back().body;
    }
};

TEST_F(ProviderSignIn, EachRegionOffersItsProviders) {
    auto login = showLogin(RegionManager::Region::US);
    ASSERT_TRUE(optionsShown(login));
    // Compares whole lists, so the order of the buttons is checked along with their presence.
    EXPECT_EQ(buttonLabels(login),
              texts({"googleLoginButton", "appleLoginButton", "passwordLoginButton", "signUpTitle"}));
    login = showLogin(RegionManager::Region::CN);
    ASSERT_TRUE(optionsShown(login));
    EXPECT_EQ(buttonLabels(login),
              texts({"verificationCodeLoginButton", "appleLoginButton", "passwordLoginButton"}))
        << "no Google sign-in in mainland China";
}

// The identity is unknown to the service at first, so its login succeeds without an account and
// the app asks for a phone number. The code for that number then completes the sign-in and ties
// the identity to it.
TEST_F(ProviderSignIn, ANewAppleIdentityBindsANumberOnTheCodeScreenThenSignsInAndLaterSignsInAtOnce) {
    auto login = showLogin(RegionManager::Region::US);
    ASSERT_TRUE(optionsShown(login));
    tapView(*button(login, "appleLoginButton"));
    ASSERT_TRUE(topAlert()) << "the terms first";
    // Accepting the terms carries on with the tap that raised them; the Apple button is not tapped
    // a second time.
    tapAlertButton(topAlert()->modalView()->okButton());
    const auto sheet = waitForSheet(login);
    ASSERT_TRUE(sheet);
    // Both flags hold while the sheet is open: one marks the Apple sign-in as running, the other
    // keeps further sign-ins out.
    EXPECT_TRUE(login->vm()->isAppleLogingin.wrappedValue());
    EXPECT_TRUE(login->vm()->disableLogin.wrappedValue());
    EXPECT_EQ(actionTitles(*sheet),
              (std::vector<std::string>{"ada@apple.example", "bo@apple.example", "Cancel"}));
    EXPECT_EQ(textOf(eventsNamed("login_button_click").back(), "login_button_name"), "apple_login");
    choose(sheet, "ada@apple.example");
    ASSERT_TRUE(waitFor([&] { return top<PasscodeVerifyViewController>() != nullptr; }));
    EXPECT_FALSE(login->vm()->isAppleLogingin.wrappedValue());
    const auto sdk = lastEvent("login_sdk_request_result", "login_sdk_request_type", "apple_signin");
    ASSERT_TRUE(sdk);
    EXPECT_EQ(integerOf(*sdk, "is_success"), 1);
    // A success carries no error code at all, which textOf reports as "<absent>".
    EXPECT_EQ(textOf(*sdk, "login_sdk_request_error_code"), "<absent>");
    const auto request = lastEvent("login_request_result", "login_request_type", "login_apple");
    ASSERT_TRUE(request);
    EXPECT_EQ(integerOf(*request, "is_success"), 1) << "the binding is still to come";
    const auto sent = bodyOf("/api/v0/users/oauth/apple/login");
    EXPECT_NE(sent.find(R"("os":"ios")"), std::string::npos);
    EXPECT_NE(sent.find(R"("device_id":"test-device")"), std::string::npos);

    const auto code = top<PasscodeVerifyViewController>();
    type(*code->accountInput()->textField(), "13900139000");
    tapView(*code->passCodeInput()->sendCodeButton());
    // Waits for the service to hold a code and not merely for the request to go out, since the
    // code is read back further down.
    ASSERT_TRUE(waitFor([&] { return service->lastCode("13900139000").has_value(); }));
    EXPECT_NE(bodyOf("/api/v0/users/create_sms_verification_code").size(), 0u);
    type(*code->passCodeInput()->textView(), "000000");
    tapView(*code->confirmButton());
    // The check has ended, with either result, once this flag falls; the toast and the unchanged
    // screen then show that it was refused.
    ASSERT_TRUE(waitFor([&] { return !login->vm()->isCheckingPasscode.wrappedValue(); }));
    EXPECT_EQ(lastToast(), Foundation::localizedString("mobileVerificationSmsVerifyFailedToast"))
        << "a wrong code is refused; the screen stays";
    EXPECT_TRUE(top<PasscodeVerifyViewController>());
    // Emptied before the right code is typed, so that the field cannot hold digits of both.
    code->passCodeInput()->textView()->setText("");
    type(*code->passCodeInput()->textView(), *service->lastCode("13900139000"));
    tapView(*code->confirmButton());
    ASSERT_TRUE(waitFor([&] { return onBirthdayStep(); })) << "signed in, a new account owes its birthday";
    // The path has been asked twice by now, with the wrong and with the right code; this is the
    // later body.
    const auto binding = bodyOf("/api/v0/users/oauth/apple/mobile_verification");
    EXPECT_NE(binding.find(R"("area_code":"+86")"), std::string::npos);
    EXPECT_NE(binding.find(R"("mobile_phone_number":"13900139000")"), std::string::npos);
    const auto verified =
        lastEvent("login_request_result", "login_request_type", "apple_mobile_verification");
    ASSERT_TRUE(verified);
    EXPECT_EQ(integerOf(*verified, "is_success"), 1);
    EXPECT_EQ(textOf(eventsNamed("login_button_click").back(), "page_name"), "apple_verification");
    ASSERT_TRUE(AccountManager::shared().accountContext().wrappedValue());
    EXPECT_EQ(AccountManager::shared().accountContext().wrappedValue()->user().mobile,
              std::optional<std::string>("13900139000"));

    // Signed out, the same identity signs in at once.
    AccountManager::shared().logout(nullptr);
    login = showLogin(RegionManager::Region::US);
    ASSERT_TRUE(optionsShown(login));
    tickAgreement(login);
    tapView(*button(login, "appleLoginButton"));
    const auto again = waitForSheet(login);
    ASSERT_TRUE(again);
    choose(again, "ada@apple.example");
    ASSERT_TRUE(waitFor([&] { return onBirthdayStep(); })) << "signed in, a new account owes its birthday";
    // Still the two requests of the first sign-in, one with the wrong code and one with the right.
    // The second sign-in added none, because the identity is already bound.
    EXPECT_EQ(server.requestsTo("/api/v0/users/oauth/apple/mobile_verification").size(), 2u);
}

TEST_F(ProviderSignIn, CancellingTheAppleSheetReportsTheCancelAndShowsNothing) {
    const auto login = showLogin(RegionManager::Region::CN);
    ASSERT_TRUE(optionsShown(login));
    tickAgreement(login);
    tapView(*button(login, "appleLoginButton"));
    const auto sheet = waitForSheet(login);
    ASSERT_TRUE(sheet);
    choose(sheet, "Cancel");
    ASSERT_TRUE(waitFor([&] { return !login->vm()->isAppleLogingin.wrappedValue(); }));
    const auto sdk = lastEvent("login_sdk_request_result", "login_sdk_request_type", "apple_signin");
    ASSERT_TRUE(sdk);
    EXPECT_EQ(integerOf(*sdk, "is_success"), 0);
    // A cancel is reported as a failure of the sheet with its own code, although the person sees
    // no toast for it.
    EXPECT_EQ(integerOf(*sdk, "login_sdk_request_error_code"), 1001);
    EXPECT_TRUE(toastTexts().empty());
    EXPECT_FALSE(login->vm()->disableLogin.wrappedValue()) << "the buttons take taps again";
    // Without a credential there is nothing to send, so the service never hears of the attempt.
    EXPECT_TRUE(server.requestsTo("/api/v0/users/oauth/apple/login").empty());
}

TEST_F(ProviderSignIn, TheServiceRefusesForgedForeignAndExpiredAppleTokens) {
    const LocalService::IdentityProvider::Identity ada{"apple-001", "Ada Apple", "ada@apple.example"};
    auto forged = appleProvider->issue(ada, 600);
    // Changes one character of a properly issued token: an A becomes a B, anything else becomes an
    // A, so the result always differs from what was issued.
    forged[forged.size() - 5] = forged[forged.size() - 5] == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        std::string token;
    };
    const Case cases[] = {
        {"expired", appleProvider->issue(ada, -10)},
        {"forged", forged},
        {"another provider's", googleProvider->issue({"google-001", "Cy", "cy@gmail.example"}, 600)},
        {"not a token", "hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Toasts pile up over the loop. Waiting for more than were there before makes sure that
        // the toast read below belongs to this case and not to the previous one.
        const auto before = toastTexts().size();
        Vendor::AppleSignInClient::setShared(
            std::make_shared<ScriptedAppleClient>(Vendor::AppleSignInClient::Credential{true, c.token}));
        const auto login = showLogin(RegionManager::Region::US);
        ASSERT_TRUE(optionsShown(login));
        tickAgreement(login);
        tapView(*button(login, "appleLoginButton"));
        // Waits for the toast and for the flag, so the test does not depend on which of the two
        // comes first.
        ASSERT_TRUE(waitFor(
            [&] { return toastTexts().size() > before && !login->vm()->isAppleLogingin.wrappedValue(); }));
        EXPECT_EQ(lastToast(), Foundation::localizedString("appleSignInTokenVerifiedFailedToast"));
        const auto request = lastEvent("login_request_result", "login_request_type", "login_apple");
        ASSERT_TRUE(request);
        EXPECT_EQ(integerOf(*request, "is_success"), 0);
        // A refused token leaves the person on the login screen, with no code screen to bind a
        // number on.
        EXPECT_EQ(stack(), std::vector<std::string>{"LoginViewController"});
    }
}

TEST_F(ProviderSignIn, AppleAnswersWithoutAUsableTokenAreToldApart) {
    struct Case {
        const char* name;
        Vendor::AppleSignInClient::Credential credential;
        std::int64_t code;
        const char* toast;
    };
    const Case cases[] = {
        {"a saved password", {false, std::string("x")}, 1, "appleSignInUnexpectedCredential"},
        {"no token", {true, std::nullopt}, 2, "appleSignInMissingIdTokenToast"},
        {"not UTF-8", {true, std::string("\xff\xfe")}, 3, "appleSignInInvalidIdTokenToast"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vendor::AppleSignInClient::setShared(std::make_shared<ScriptedAppleClient>(c.credential));
        const auto login = showLogin(RegionManager::Region::US);
        ASSERT_TRUE(optionsShown(login));
        tickAgreement(login);
        tapView(*button(login, "appleLoginButton"));
        ASSERT_TRUE(waitFor([&] { return !login->vm()->isAppleLogingin.wrappedValue(); }));
        EXPECT_EQ(lastToast(), Foundation::localizedString(c.toast));
        const auto sdk = lastEvent("login_sdk_request_result", "login_sdk_request_type", "apple_signin");
        ASSERT_TRUE(sdk);
        EXPECT_EQ(integerOf(*sdk, "login_sdk_request_error_code"), c.code);
        EXPECT_FALSE(login->vm()->disableLogin.wrappedValue());
    }
    // Checked once for the whole loop: all three cases end in the app, before any request.
    EXPECT_TRUE(server.requestsTo("/api/v0/users/oauth/apple/login").empty());
}

TEST_F(ProviderSignIn, GoogleSignInPassesTheInternationalCaptchaThenSignsIn) {
    // The region given here picks the captcha. For US the pass travels as hcaptcha_token, while
    // the rid stays empty and the region reads GLOBAL, as the request body shows below.
    makeCaptcha(RegionManager::Region::US);
    const auto login = showLogin(RegionManager::Region::US);
    ASSERT_TRUE(optionsShown(login));
    tickAgreement(login);
    tapView(*button(login, "googleLoginButton"));
    const auto sheet = waitForSheet(login);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(login->vm()->isGoogleLogingin.wrappedValue());
    choose(sheet, "cy@gmail.example");
    // No code screen comes in between: a new Google identity gets its account directly, known by
    // email and not by number.
    ASSERT_TRUE(waitFor([&] { return onBirthdayStep(); })) << "signed in, a new account owes its birthday";
    EXPECT_FALSE(login->vm()->isGoogleLogingin.wrappedValue());
    const auto sent = bodyOf("/api/v0/users/oauth/google/login");
    EXPECT_NE(sent.find(R"("hcaptcha_token":"local-captcha-pass")"), std::string::npos) << sent;
    EXPECT_NE(sent.find(R"("shumei_verification":{"rid":"","region":"GLOBAL"})"), std::string::npos) << sent;
    EXPECT_NE(sent.find(R"("os":"ios")"), std::string::npos);
    const auto sdk = lastEvent("login_sdk_request_result", "login_sdk_request_type", "google_signin");
    ASSERT_TRUE(sdk);
    EXPECT_EQ(integerOf(*sdk, "is_success"), 1);
    const auto request = lastEvent("login_request_result", "login_request_type", "login_google");
    ASSERT_TRUE(request);
    EXPECT_EQ(integerOf(*request, "is_success"), 1);
    ASSERT_TRUE(AccountManager::shared().accountContext().wrappedValue());
    EXPECT_EQ(AccountManager::shared().accountContext().wrappedValue()->user().email,
              std::optional<std::string>("cy@gmail.example"));
}

TEST_F(ProviderSignIn, CancellingGoogleSignInReportsAndShowsNothing) {
    makeCaptcha(RegionManager::Region::US);
    const auto login = showLogin(RegionManager::Region::US);
    ASSERT_TRUE(optionsShown(login));
    tickAgreement(login);
    tapView(*button(login, "googleLoginButton"));
    const auto sheet = waitForSheet(login);
    ASSERT_TRUE(sheet);
    choose(sheet, "Cancel");
    ASSERT_TRUE(waitFor([&] { return !login->vm()->isGoogleLogingin.wrappedValue(); }));
    // Differs from Apple here: an Apple cancel leaves a failed event with code 1001, a Google
    // cancel leaves no event of this kind.
    EXPECT_FALSE(lastEvent("login_sdk_request_result", "login_sdk_request_type", "google_signin"));
    EXPECT_TRUE(toastTexts().empty());
    EXPECT_TRUE(server.requestsTo("/api/v0/users/oauth/google/login").empty());
}

TEST_F(ProviderSignIn, GoogleClientErrorsAreReportedByTheirCodeAndOnlyACancelIsSilent) {
    struct Case {
        std::int64_t code;
        std::optional<std::int64_t> reported;  // nothing: no event and no toast
    };
    // Pairs of client code and reported code. -1, -2, -4, -6, -8 and -9 are reported as they are;
    // -3, -7 and 7 all become 1; -5 is the cancel and is not reported.
    const Case cases[] = {{-1, -1}, {-2, -2}, {-3, 1}, {-4, -4}, {-5, std::nullopt},
                          {-6, -6}, {-7, 1},  {-8, -8}, {-9, -9}, {7, 1}};
    makeCaptcha(RegionManager::Region::US);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The cancel case expects to find no event, which would fail on one left over from the
        // case before it. Toasts are not cleared, so those are counted against toastsBefore.
        RecordedTelemetry::clear();
        const auto toastsBefore = toastTexts().size();
        Vendor::GoogleSignInClient::setShared(
            std::make_shared<ScriptedGoogleClient>(std::unexpected(Vendor::GoogleSignInClient::Error{c.code})));
        const auto login = showLogin(RegionManager::Region::US);
        settle();
        tickAgreement(login);
        tapView(*button(login, "googleLoginButton"));
        // The running flag is also false before the flow has begun, so it proves nothing alone.
        // The click event, fresh since the clear above, shows that the tap has arrived.
        ASSERT_TRUE(waitFor([&] {
            return !eventsNamed("login_button_click").empty() && !login->vm()->isGoogleLogingin.wrappedValue();
        }));
        const auto sdk = lastEvent("login_sdk_request_result", "login_sdk_request_type", "google_signin");
        if (!c.reported) {
            EXPECT_FALSE(sdk);
            EXPECT_EQ(toastTexts().size(), toastsBefore);
        } else {
            ASSERT_TRUE(sdk);
            EXPECT_EQ(integerOf(*sdk, "is_success"), 0);
            EXPECT_EQ(integerOf(*sdk, "login_sdk_request_error_code"), *c.reported);
            // Exactly one more toast than before this case, so an error shown twice would fail as
            // well.
            ASSERT_EQ(toastTexts().size(), toastsBefore + 1);
            EXPECT_EQ(lastToast(), Foundation::localizedString("googleSignInSdkErrorToast"));
        }
        EXPECT_FALSE(login->vm()->disableLogin.wrappedValue());
    }
    EXPECT_TRUE(server.requestsTo("/api/v0/users/oauth/google/login").empty());
}

TEST_F(ProviderSignIn, AGoogleSignInWithoutAnIdentityTokenIsReportedTwiceAndSendsNothing) {
    makeCaptcha(RegionManager::Region::US);
    // Lets time pass between the two events. With a still clock their times would be equal and the
    // comparison further down could not hold.
    clientStep = 0.25;
    Vendor::GoogleSignInClient::setShared(
        std::make_shared<ScriptedGoogleClient>(Vendor::GoogleSignInClient::SignInResult{std::nullopt}));
    const auto login = showLogin(RegionManager::Region::US);
    settle();
    tickAgreement(login);
    tapView(*button(login, "googleLoginButton"));
    // The client's own success is the first event, the missing token the second. Waiting for both
    // and reading them in order is needed here, as lastEvent would give just the later one.
    ASSERT_TRUE(waitFor([&] { return eventsNamed("login_sdk_request_result").size() == 2; }));
    const auto sdk = eventsNamed("login_sdk_request_result");
    EXPECT_EQ(textOf(sdk[0], "login_sdk_request_type"), "google_signin");
    EXPECT_EQ(integerOf(sdk[0], "is_success"), 1);
    EXPECT_FALSE(sdk[0].properties.contains("login_sdk_request_error_code"));
    EXPECT_EQ(integerOf(sdk[1], "is_success"), 0);
    // The same number that the Apple sign-in uses for a missing token, but with a toast of its
    // own.
    EXPECT_EQ(integerOf(sdk[1], "login_sdk_request_error_code"), 2);
    EXPECT_GT(integerOf(sdk[1], "time_elapsed"), integerOf(sdk[0], "time_elapsed"))
        << "both measured from the same start";
    EXPECT_EQ(lastToast(), Foundation::localizedString("googleSignInMissingIdTokenToast"));
    EXPECT_FALSE(login->vm()->isGoogleLogingin.wrappedValue());
    EXPECT_TRUE(server.requestsTo("/api/v0/users/oauth/google/login").empty());
}

// The service step of Sign in with Apple holds the model weakly: when the login screen has gone by
// the time the service answers, nothing of the sign-in happens.
TEST_F(ProviderSignIn, AnAppleSignInThatEndsAfterTheLoginScreenHasGoneLeavesNoTrace) {
    // Stops the sign-in at a chosen point, takes the screen away, and lets it go on. The token is
    // a valid one, so the service has no ground of its own to refuse and the missing model is what
    // ends it.
    const LocalService::IdentityProvider::Identity ada{"apple-001", "Ada Apple", "ada@apple.example"};
    Vendor::AppleSignInClient::setShared(std::make_shared<ScriptedAppleClient>(
        Vendor::AppleSignInClient::Credential{true, appleProvider->issue(ada, 600)}));
    // The device identifier comes when the test says.
    std::optional<Concurrency::CheckedContinuation<std::optional<std::string>>> held;
    LoginViewController::Environment environment;
    environment.region = []() -> Concurrency::Task<RegionManager::Region> { co_return RegionManager::Region::CN; };
    environment.viewModel = viewModelEnvironment();
    // The sign-in asks for the device identifier before it sends its request. Here that question
    // stays open: the continuation is put aside in held, and the flow sleeps until the test
    // resumes it.
    environment.viewModel.fetchDeviceId = [&held]() -> Concurrency::Task<std::optional<std::string>> {
        auto body = [&held](Concurrency::CheckedContinuation<std::optional<std::string>> continuation) {
            held = continuation;
        };
        co_return co_await Concurrency::withCheckedContinuation<std::optional<std::string>>("device id",
                                                                                           std::move(body));
    };
    // Builds the screen by hand, with the steps a test otherwise leaves to showLogin, because the
    // changed environment has to go in when the controller is made.
    setUpCarrierLogin(RegionManager::Region::CN);
    auto login = LoginViewController::make(true, environment);
    navigation = std::make_shared<UIKit::UINavigationController>(login);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    settle();
    tickAgreement(login);
    tapView(*button(login, "appleLoginButton"));
    // The flow has reached the identifier by now and is asleep. Leaving the screen any earlier
    // would test a sign-in that had not got that far.
    ASSERT_TRUE(waitFor([&] { return held.has_value(); }));
    // Weak, so that the test does not itself keep the model alive.
    const std::weak_ptr<LoginViewModel> model = login->vm();

    // The person leaves the login screen while the sign-in waits.
    window->setRootViewController(std::make_shared<UIKit::UIViewController>());
    // The window has let go of the old screen, but these two still own it. Both have to be dropped
    // before the model can expire.
    navigation.reset();
    login.reset();
    settle();
    EXPECT_TRUE(model.expired()) << "the waiting sign-in does not keep the model";
    // Clears the click and the sheet's result, so that whatever is found below was recorded after
    // the resume.
    RecordedTelemetry::clear();
    held->resume(std::string("test-device"));
    // The request still goes out, since the flow itself outlives the model. What is lost is the
    // model that would have acted on the answer.
    ASSERT_TRUE(waitFor([&] { return !server.requestsTo("/api/v0/users/oauth/apple/login").empty(); }));
    // Gives the answer time to arrive. Without it the checks below could pass simply because
    // nothing had happened yet.
    settle();
    EXPECT_FALSE(lastEvent("login_request_result", "login_request_type", "login_apple"));
    EXPECT_FALSE(AccountManager::shared().accountContext().wrappedValue());
    EXPECT_TRUE(toastTexts().empty());
}

TEST_F(ProviderSignIn, GoogleSignInWhereTheServiceRefusesShowsTheCodesToast) {
    // In mainland China the domestic captcha's result goes with the request, which the service
    // refuses there.
    makeCaptcha(RegionManager::Region::CN);
    // The screen is the US one because the mainland screen has no Google button. The refusal comes
    // from the captcha's region, which goes with the request.
    const auto login = showLogin(RegionManager::Region::US);
    ASSERT_TRUE(optionsShown(login));
    tickAgreement(login);
    tapView(*button(login, "googleLoginButton"));
    const auto sheet = waitForSheet(login);
    ASSERT_TRUE(sheet);
    choose(sheet, "di@gmail.example");
    ASSERT_TRUE(waitFor([&] { return !login->vm()->isGoogleLogingin.wrappedValue(); }));
    const auto sent = bodyOf("/api/v0/users/oauth/google/login");
    // The reverse of the international case: the pass sits in the rid and the hcaptcha_token is
    // empty.
    EXPECT_NE(sent.find(R"("shumei_verification":{"rid":"local-captcha-pass","region":"CN"})"),
              std::string::npos)
        << sent;
    EXPECT_NE(sent.find(R"("hcaptcha_token":"")"), std::string::npos);
    EXPECT_EQ(lastToast(), Foundation::localizedString("googleSignInMainlandToast"));
    const auto request = lastEvent("login_request_result", "login_request_type", "login_google");
    ASSERT_TRUE(request);
    EXPECT_EQ(integerOf(*request, "is_success"), 0);
    EXPECT_EQ(stack(), std::vector<std::string>{"LoginViewController"});
}

TEST_F(ProviderSignIn, AFailedDomesticCaptchaStopsGoogleSignInBeforeTheSheet) {
    // Makes the captcha client answer as if the person had closed it.
    Foundation::Settings::shared().set(std::string(Vendor::RecordingCaptchaClient::answerSetting),
                                       "cancelled");
    makeCaptcha(RegionManager::Region::CN);
    const auto login = showLogin(RegionManager::Region::US);
    ASSERT_TRUE(optionsShown(login));
    tickAgreement(login);
    tapView(*button(login, "googleLoginButton"));
    settle();
    ASSERT_TRUE(login->vm()->lastFlow);
    auto flow = *login->vm()->lastFlow;
    // Runs the flow of this tap to its end. That makes the missing sheet final, where a check
    // right after the tap could just have been too early.
    ASSERT_TRUE(Concurrency::runUntilFinished(flow));
    EXPECT_FALSE(login->presentedViewController());
    EXPECT_FALSE(login->vm()->isGoogleLogingin.wrappedValue()) << "never set";
    EXPECT_TRUE(toastTexts().empty());
    EXPECT_FALSE(lastEvent("login_sdk_request_result", "login_sdk_request_type", "google_signin"));
}

// Judges the buttons by the pixels of the last snapshot. Positions are worked out in window points
// and doubled, as the image has two pixels to a point. Helpers read lastImage, so a snapshot of
// the same screen has to be taken first.
class ProviderSnapshots : public ProviderSignIn {
  protected:
    // Ink of the buttons' icons and titles over their own background.
    int inkIn(const std::shared_ptr<VTButton>& b) const {
        const auto frame = b->convertRectTo(b->bounds(), window.get());
        // Samples the button's own colour 30 pixels, or 15 points, in from its left edge and
        // halfway down. For a button starting at x 20 that is pixel 70.
        const auto background = lastImage->pixelColor(static_cast<int>(frame.origin.x * 2 + 30),
                                                      static_cast<int>(frame.midY() * 2));
        int ink = 0;
        // Looks at every second point, leaving out 8 points at the top and bottom and 30 at each
        // side, so rounded corners and edges do not count as ink. A button 50 points high gives 17
        // rows.
        for (int y = static_cast<int>(frame.origin.y + 8); y < static_cast<int>(frame.maxY() - 8); y += 2)
            for (int x = static_cast<int>(frame.origin.x + 30); x < static_cast<int>(frame.maxX() - 30);
                 x += 2) {
                const auto c = lastImage->pixelColor(x * 2, y * 2);
                // Adds up the difference over the three colour channels. Black on white gives 3
                // and counts; a shade that is off by 0.1 in each gives 0.3 and does not.
                if (std::abs(c.red - background.red) + std::abs(c.green - background.green) +
                        std::abs(c.blue - background.blue) >
                    0.5)
                    ++ink;
            }
        return ink;
    }
    void shoot(const std::string& suffix, bool dark) {
        const auto login = showLogin(RegionManager::Region::US);
        ASSERT_TRUE(optionsShown(login));
        snapshot("providers-us-" + suffix);
        const auto google = button(login, "googleLoginButton");
        const auto apple = button(login, "appleLoginButton");
        // Both are dereferenced by inkIn, which does not check for null.
        ASSERT_TRUE(google && apple);
        EXPECT_EQ(google->bounds().height(), 50);
        EXPECT_GT(inkIn(google), 40) << "the Google mark and title";
        EXPECT_GT(inkIn(apple), 40) << "the Apple mark and title";
        // A pixel close to the left edge at half height, outside the buttons, shows the page's own
        // background.
        const auto page = lastImage->pixelColor(8, static_cast<int>(lastImage->pixelHeight() / 2));
        // Works in both directions: a dark page must be dark, and a light one must not be.
        EXPECT_EQ(page.red < 0.2, dark);
        const auto cn = showLogin(RegionManager::Region::CN);
        ASSERT_TRUE(optionsShown(cn));
        snapshot("providers-cn-" + suffix);
        // The snapshot just above has replaced lastImage, so this measures the mainland screen and
        // not the US one.
        EXPECT_GT(inkIn(button(cn, "appleLoginButton")), 40);
    }
};

TEST_F(ProviderSnapshots, LightDarkAndChinese) {
    shoot("light", false);
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::dark;
    // The style is just a value on the screen object; this call tells the application that it
    // changed, before shoot builds the next screens.
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
    shoot("dark", true);
    // Back to light before the Chinese pictures, which expect a light page. The screen object is
    // shared, so this also keeps the dark style from staying behind.
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::light;
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
    Foundation::Locale::setCurrent(Foundation::Locale("zh_CN"));
    shoot("chinese", false);
    const auto login = showLogin(RegionManager::Region::US);
    ASSERT_TRUE(optionsShown(login));
    EXPECT_EQ(button(login, "googleLoginButton")->accessibilityLabel,
              Foundation::localizedString("googleLoginButton"));
}

}  // namespace ProviderSignInTests
