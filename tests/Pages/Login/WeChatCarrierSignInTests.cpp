// The WeChat and carrier one-tap sign-ins through the login screen's buttons, against the local
// service's WeChat and carrier sides, with the stand-in clients the app uses.
#include <fstream>
#include <iterator>

#include "platform/uikit/UIApplication.hpp"
#include "platform/vendor/CarrierLoginClient.hpp"
#include "platform/vendor/LocalCarrierLoginClient.hpp"
#include "platform/vendor/LocalWeChatClient.hpp"
#include "platform/vendor/RecordingFiles.hpp"
#include "platform/vendor/WeChatClient.hpp"
#include "src/Pages/Login/PasscodeVerifyViewController.hpp"
#include "src/Pages/Login/Providers/WXAdapter.hpp"
#include "src/Pages/Login/VTCarrierLogin.hpp"
#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/Views/UIKit/VTLoginModal2.hpp"
#include "src/app/Shell/SceneDelegate.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "tests/Pages/Login/LoginScreensFixture.hpp"
#include "tools/local-service/ServiceRoutes.hpp"
#include "tools/local-service/WeChatCarrierService.hpp"

namespace WeChatCarrierSignInTests {

// Drives the login screen from a button tap to a session or a toast, then judges the outcome by
// the navigation stack, the toast texts, the recorded events and the account store. The fixture
// points both vendor clients at the test server through shared settings and drops the shared
// clients, so nothing carries over from another test. A test that needs a carrier answer other
// than the default picks it before showing the screen, because that answer decides which button
// stands at index 0. Answers arrive from another thread, so the tests wait through until(). The
// snapshot fixture further down reuses this setup and reads colours from the last image taken.
class WeChatCarrierSignIn : public LoginScreensBase {
  protected:
    // The base comes first, since providers is built from its server and service. The host
    // settings are written before the shared clients are cleared, so the client fetched next for
    // registerApp is obtained with this server's address already in place.
    void SetUp() override {
        LoginScreensBase::SetUp();
        WXAdapter::resetForTesting();
        VTCarrierLogin::resetSharedForTesting();
        providers = std::make_unique<LocalService::WeChatCarrierService>(server, *service);
        auto& settings = Foundation::Settings::shared();
        settings.set(Vendor::LocalWeChatClient::hostSetting, server.baseUrl());
        settings.set(Vendor::LocalCarrierLoginClient::hostSetting, server.baseUrl());
        settings.set(Vendor::LocalWeChatClient::installedSetting, "true");
        Vendor::WeChatClient::setShared(nullptr);
        Vendor::CarrierLoginClient::setShared(nullptr);
        Vendor::WeChatClient::shared()->registerApp("wx0000000000000000", "");
        // The scene delegate hands the app's links to the WeChat client, as the app's scene does.
        sceneDelegate = std::make_shared<SceneDelegate>();
        // The scene keeps this closure, so it holds the delegate weakly. A strong capture would
        // keep the delegate alive after TearDown resets it, while this way a link that comes later
        // is dropped.
        const std::weak_ptr<SceneDelegate> weak = sceneDelegate;
        scene->openURLContexts = [weak](const std::vector<std::string>& urls) {
            if (const auto delegate = weak.lock()) delegate->openURLContexts(urls);
        };
        UIKit::UIApplication::shared().connectedScenes.push_back(scene);
        storeConsent();
    }
    // providers was built from server and *service, so it is released before the base tears those
    // down. The settings are process-wide, and nullopt takes away the values SetUp wrote so that
    // they do not reach other tests.
    void TearDown() override {
        auto& settings = Foundation::Settings::shared();
        settings.set(Vendor::LocalWeChatClient::hostSetting, std::nullopt);
        settings.set(Vendor::LocalCarrierLoginClient::hostSetting, std::nullopt);
        settings.set(Vendor::LocalWeChatClient::installedSetting, std::nullopt);
        Vendor::WeChatClient::setShared(nullptr);
        Vendor::CarrierLoginClient::setShared(nullptr);
        WXAdapter::resetForTesting();
        VTCarrierLogin::resetSharedForTesting();
        sceneDelegate.reset();
        providers.reset();
        LoginScreensBase::TearDown();
    }
    // No number for a one-tap login: WeChat comes first among the choices.
    void withoutSim() { providers->setPrefetch(LocalService::WeChatCarrierService::Prefetch::refuse); }
    // A failed ASSERT leaves this helper only, not the test that called it. The caller goes on,
    // and its next wait or check shows that the alert was not accepted.
    void agreeInAlert() {
        const auto alert = topAlert();
        ASSERT_TRUE(alert);
        tapButton(alert->modalView()->okButton());
        settle();
    }
    // Runs the main loop until the condition holds (the service answers on its own thread).
    bool until(const std::function<bool()>& done) {
        // Settling inside the condition lets main-actor work queued by an answer run before done()
        // looks at its effects. The settle after the loop finishes what the condition's coming
        // true set off, such as a screen change, before the caller checks anything.
        const bool held = runMainUntil([&] {
            settle();
            return done();
        });
        settle();
        return held;
    }

    // A new WeChat identity's phone step, its number typed and the code it was sent filled in.
    std::shared_ptr<PasscodeVerifyViewController> phoneStepWithItsCode(
        const std::shared_ptr<LoginViewController>& login) {
        login->checkBox()->setChecked(true);
        // Index 0 is WeChat only while no number is offered for one-tap, so callers use
        // withoutSim() and wait for the options before coming here.
        tapView(*login->loginButtons()[0]);
        // The ASSERT macros cannot be used in a function that returns a value, so a failed step
        // gives nullptr and the caller asserts on the pointer.
        if (!until([&] { return stack().size() == 2; })) return nullptr;
        const auto code =
            std::dynamic_pointer_cast<PasscodeVerifyViewController>(navigation->topViewController());
        if (!code) return nullptr;
        type(*code->accountInput()->textField(), mobile);
        // Earlier toasts stay in the list, so the count is taken before the tap and the wait looks
        // for growth rather than for a non-empty list.
        const auto toastsAtSend = toastTexts().size();
        tapButton(code->passCodeInput()->sendCodeButton());
        // The service makes the code before it answers: the screen's toast tells the answer came back.
        if (!until(
                [&] { return service->lastCode(mobile).has_value() && toastTexts().size() > toastsAtSend; }))
            return nullptr;
        type(*code->passCodeInput()->textView(), *service->lastCode(mobile));
        return code;
    }

    // Built anew for each test, so a prefetch or authorization behaviour chosen in one test does
    // not reach the next.
    std::unique_ptr<LocalService::WeChatCarrierService> providers;
    std::shared_ptr<SceneDelegate> sceneDelegate;
};

// The first tap meets an identity with no account and leads to the phone step, where binding links
// it to the account holding that number. The second tap, after signing out, has to reach the
// session without that step.
TEST_F(WeChatCarrierSignIn, ANewWeChatIdentityBindsANumberAndThenSignsInAtOnce) {
    withoutSim();
    // The carrier answers late, as on a slow network: the choices come only with its answer.
    server.throttleBodies("/carrier/prefetch", std::chrono::milliseconds(800));
    // The tests that go on to a session set this first, and they expect the session screen alone
    // on the stack.
    APPKVStorage::shared().setAppWelcomeShowed(true);
    const auto login = showLogin(RegionManager::Region::CN);
    ASSERT_TRUE(optionsShown(login));
    // The count alone does not tell the layouts apart: with a carrier number there are four
    // buttons too, one-tap taking the place of the code.
    ASSERT_EQ(login->loginButtons().size(), 4u) << "WeChat, the code, Apple, the password";
    EXPECT_EQ(integerOf(eventsNamed("page_show").back(), "has_wechat"), 1);
    login->checkBox()->setChecked(true);

    tapView(*login->loginButtons()[0]);
    ASSERT_TRUE(until([&] { return stack().size() == 2; }));
    EXPECT_EQ(textOf(eventsNamed("login_button_click").back(), "login_button_name"), "wechat_login");
    EXPECT_EQ(textOf(eventsNamed("login_request_result").back(), "login_request_type"), "login_wechat");
    EXPECT_EQ(integerOf(eventsNamed("login_request_result").back(), "is_success"), 1);
    EXPECT_EQ(integerOf(eventsNamed("login_sdk_request_result").back(), "is_success"), 1);
    {
        // The link back carried a one-time code; the clients' record on disk never holds it.
        std::ifstream file(Vendor::RecordingFiles::callsFile());
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string calls((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // This proves that the record was written and holds the link's entry. Without it, the
        // search for the code below would also pass on an empty or absent file.
        EXPECT_NE(calls.find("handle_open_url"), std::string::npos);
        EXPECT_EQ(calls.find("code="), std::string::npos);
    }
    const auto code =
        std::dynamic_pointer_cast<PasscodeVerifyViewController>(navigation->topViewController());
    ASSERT_TRUE(code);
    EXPECT_TRUE(std::holds_alternative<PasscodeVerifyTypes::BindWechat>(code->usage()));

    // The code-entry screen asks for the number's code, then binds it.
    type(*code->accountInput()->textField(), mobile);
    const auto toastsAtSend = toastTexts().size();
    tapButton(code->passCodeInput()->sendCodeButton());
    ASSERT_TRUE(
        until([&] { return service->lastCode(mobile).has_value() && toastTexts().size() > toastsAtSend; }));
    // Kept in a local because the wrong code is typed first and the right one is needed for the
    // second try.
    const auto sent = *service->lastCode(mobile);
    // The typed code must differ from the one sent, whatever that was: a sent 482913 gives 000000,
    // and a sent 000000 gives 111111.
    type(*code->passCodeInput()->textView(), sent == "000000" ? "111111" : "000000");
    tapView(*code->confirmButton());
    // The check runs in the login screen's view model although the button belongs to the pushed
    // screen, so the login screen's flow is the one to wait for.
    finishFlow(*login->vm());
    EXPECT_EQ(lastToast(), Foundation::localizedString("authPassCodeErrorToast"));
    EXPECT_EQ(stack().size(), 2u) << "the screen stays for another try";
    code->passCodeInput()->textView()->setText(sent);
    tapView(*code->confirmButton());
    finishFlow(*login->vm());
    EXPECT_EQ(stack(), (std::vector<std::string>{"SessionViewController"}));
    EXPECT_EQ(textOf(eventsNamed("login_request_result").back(), "login_request_type"),
              "wechat_mobile_verification");
    EXPECT_EQ(integerOf(eventsNamed("login_request_result").back(), "is_success"), 1);
    const auto account = service->store().byMobile(mobile);
    ASSERT_TRUE(account);
    // The link must lead to the account found by the typed number, not merely to some account.
    EXPECT_EQ(providers->linkedAccount("wx-user-1"), account->id);
    const auto user = AccountManager::shared().accountContext().wrappedValue()->user();
    ASSERT_EQ(user.idProfiles.size(), 1u);

    // Signed out, the same identity signs straight in.
    AccountManager::shared().logout(nullptr);
    settle();
    const auto again = showLogin(RegionManager::Region::CN);
    ASSERT_TRUE(optionsShown(again));
    again->checkBox()->setChecked(true);
    tapView(*again->loginButtons()[0]);
    // This time no second screen marks progress, so the wait is for the account context itself.
    ASSERT_TRUE(until([&] { return AccountManager::shared().accountContext().wrappedValue() != nullptr; }));
    EXPECT_EQ(stack(), (std::vector<std::string>{"SessionViewController"}));
}

// The ban is set only after the identity is linked. The second tap is then refused by the WeChat
// login request itself, and the phone step is not reached.
TEST_F(WeChatCarrierSignIn, ABannedWeChatAccountIsToldSoAndTheButtonWorksAgain) {
    withoutSim();
    APPKVStorage::shared().setAppWelcomeShowed(true);
    const auto existing = service->store().byMobile(mobile);
    ASSERT_TRUE(existing);
    // Linked by a first sign-in through the phone step, then banned.
    const auto login = showLogin(RegionManager::Region::CN);
    ASSERT_TRUE(optionsShown(login));
    const auto code = phoneStepWithItsCode(login);
    ASSERT_TRUE(code);
    tapView(*code->confirmButton());
    finishFlow(*login->vm());
    ASSERT_TRUE(service->store().setBanned(existing->id, true));
    AccountManager::shared().logout(nullptr);
    settle();

    const auto again = showLogin(RegionManager::Region::CN);
    ASSERT_TRUE(optionsShown(again));
    again->checkBox()->setChecked(true);
    tapView(*again->loginButtons()[0]);
    // The first sign-in ended with a wechat_mobile_verification entry, so a login_wechat entry in
    // last place marks the answer to the second tap. The empty() check comes first because back()
    // needs an element.
    ASSERT_TRUE(until([&] {
        return !eventsNamed("login_request_result").empty() &&
               textOf(eventsNamed("login_request_result").back(), "login_request_type") == "login_wechat" &&
               !again->vm()->isWXLogingin.wrappedValue() && !toastTexts().empty();
    }));
    EXPECT_EQ(lastToast(), Foundation::localizedString("userIsBannedToast"));
    EXPECT_EQ(integerOf(eventsNamed("login_request_result").back(), "is_success"), 0);
    // The login screen alone shows that the refusal pushed no phone step.
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController"}));
}

// What the phone step shows for each answer of the service: nothing for a code 0 (nobody is signed
// in, the screen stays), and the code inside a readable answer over the envelope's.
TEST_F(WeChatCarrierSignIn, ThePhoneStepShowsNothingForCodeZeroAndTheInnerCodesToast) {
    withoutSim();
    APPKVStorage::shared().setAppWelcomeShowed(true);
    const auto login = showLogin(RegionManager::Region::CN);
    ASSERT_TRUE(optionsShown(login));
    const auto code = phoneStepWithItsCode(login);
    ASSERT_TRUE(code);

    // One answer of the verification route. The bizData text goes into the envelope as raw JSON,
    // so "null" there means an answer without a body.
    struct Row {
        std::int64_t envelopeCode;
        std::string bizData;
        const char* toastKey;  // nullptr: no toast at all
    };
    // The two raw strings join into one JSON object. It has to be a complete user, since the inner
    // code counts only when the body around it can be read.
    const std::string user =
        R"({"id":"u-9","token":"t-9","email":"","mobile_number":"139","area_code":"+86","status":0,)"
        R"("chat":{"is_muted":0},"has_legacy_chat_history":false})";
    // The second and fourth rows share envelope code 4. With a readable body carrying biz_code 9
    // the bound-account toast wins, and with no body the envelope's 4 gives the passcode toast.
    // The other two rows carry code 0, without and with a user, and both stay silent.
    const Row rows[] = {
        {0, "null", nullptr},
        {4, R"({"user":)" + user + R"(,"status":"s","biz_code":9})",
         "wechatMobileVerificationWeChatBoundToast"},
        {0, R"({"user":)" + user + R"(,"status":"s","biz_code":0})", nullptr},
        {4, "null", "authPassCodeErrorToast"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.envelopeCode) + " " + row.bizData);
        // Each pass replaces the route's answer. The handler is kept by the server and runs on its
        // thread, so it holds its own copy of the row.
        server.route("POST", "/api/v0/users/oauth/wechat/mobile_verification",
                     [row](const LocalService::Request&) {
                         return LocalService::envelopeResponse(
                             LocalService::envelope(0, row.envelopeCode, row.bizData), 200, "trace-9");
                     });
        const auto toastsBefore = toastTexts().size();
        // The code typed before the loop serves every row, because the screen stays and the
        // replaced route does not look at the request.
        tapView(*code->confirmButton());
        finishFlow(*login->vm());
        settle();
        if (row.toastKey) {
            // Exactly one new toast is required first, so that the last toast is known to belong
            // to this row and not to an earlier one.
            ASSERT_EQ(toastTexts().size(), toastsBefore + 1);
            EXPECT_EQ(lastToast(), Foundation::localizedString(row.toastKey));
        } else {
            EXPECT_EQ(toastTexts().size(), toastsBefore) << lastToast();
        }
        EXPECT_EQ(stack().size(), 2u) << "the screen stays for another try";
        const auto result = eventsNamed("login_request_result").back();
        EXPECT_EQ(textOf(result, "login_request_type"), "wechat_mobile_verification");
        EXPECT_EQ(integerOf(result, "is_success"), 0);
        EXPECT_FALSE(login->vm()->isCheckingPasscode.wrappedValue());
    }
    // Even the row with biz_code 0 and a full user must not open a session.
    EXPECT_FALSE(AccountManager::shared().accountContext().wrappedValue());
}

// The prefetch is left at its default, which supplies a number, so one-tap stands at index 0.
// Until the terms are accepted the screen has only the masked form of that number.
TEST_F(WeChatCarrierSignIn, OneTapSignsInWithTheCarriersNumberAfterTheTermsAlert) {
    APPKVStorage::shared().setAppWelcomeShowed(true);
    const auto login = showLogin(RegionManager::Region::CN);
    ASSERT_TRUE(until([&] { return login->regionInfoIsReady(); }));
    ASSERT_TRUE(login->oneTapLoginInfo());
    EXPECT_EQ(login->oneTapLoginInfo()->securityPhone, "138****8000");
    ASSERT_EQ(login->loginButtons().size(), 4u) << "one-tap, WeChat, Apple, the password";
    ASSERT_TRUE(login->oneTapNumberLabel());
    EXPECT_EQ(login->oneTapNumberLabel()->text(), "138****8000");
    const auto preverify = eventsNamed("login_sdk_request_result").back();
    EXPECT_EQ(textOf(preverify, "login_sdk_request_type"), "one_tap_preverify");
    EXPECT_EQ(integerOf(preverify, "is_success"), 1);
    EXPECT_EQ(integerOf(eventsNamed("page_show").back(), "has_one_tap"), 1);

    // Even with the box ticked, the carrier's terms are asked for.
    login->checkBox()->setChecked(true);
    tapView(*login->loginButtons()[0]);
    ASSERT_TRUE(login->hasPrivacyAlert());
    // Checked before agreeing, which pins the order: the tap may open the alert, but the carrier
    // is not asked for a token until the terms are accepted.
    EXPECT_TRUE(server.requestsTo("/carrier/token").empty());
    agreeInAlert();
    ASSERT_TRUE(until([&] { return AccountManager::shared().accountContext().wrappedValue() != nullptr; }));
    EXPECT_EQ(stack(), (std::vector<std::string>{"SessionViewController"}));
    EXPECT_EQ(AccountManager::shared().accountContext().wrappedValue()->user().mobile,
              std::optional<std::string>(mobile));
    EXPECT_EQ(textOf(eventsNamed("login_button_click").back(), "login_button_name"), "one_tap_login");
    EXPECT_EQ(textOf(eventsNamed("login_request_result").back(), "login_request_type"), "login_one_tap");
    EXPECT_EQ(integerOf(eventsNamed("login_request_result").back(), "is_success"), 1);
    EXPECT_FALSE(login->vm()->isOneTapLogingin.wrappedValue());
}

// One login screen serves all the cases, with the route's answer replaced before each tap. This
// also shows that the button works again after a refusal.
TEST_F(WeChatCarrierSignIn, EachOneTapAnswerOfTheServiceHasItsOutcome) {
    APPKVStorage::shared().setAppWelcomeShowed(true);
    const auto login = showLogin(RegionManager::Region::CN);
    ASSERT_TRUE(until([&] { return login->regionInfoIsReady(); }));
    ASSERT_TRUE(login->oneTapLoginInfo());
    const auto account = service->store().byMobile(mobile);
    ASSERT_TRUE(account);
    // The user of a real session, as the service's own one-tap answer carries it.
    const auto record = service->openSessionRecord(*account);
    ASSERT_TRUE(record);
    // The record is already JSON text, so it is joined in without quotes and becomes the nested
    // user object.
    const std::string user = R"({"code":0,"msg":"","user":)" + *record + "}";
    struct Case {
        const char* name;
        std::int64_t code;
        std::string bizData;
        std::string toast;  // empty: signed in
    };
    // The case that signs in has to stay last. It replaces the login screen with the session, and
    // any case after it would find an account context already set.
    const std::vector<Case> cases{
        {"a known refusal", 8, "null", Foundation::localizedString("oneClickLoginErrorToast")},
        {"a code the endpoint does not know", 2, "null", LocalizedFormat::loginFallbackToast(2)},
        {"success without the user", 0, R"({"code":0,"msg":""})", ""},
        {"code 1 signs in like 0", 1, user, ""},
    };
    for (const auto& [name, code, bizData, toast] : cases) {
        SCOPED_TRACE(name);
        server.route("POST", "/api/v0/users/one_tap_login", [code, bizData](const LocalService::Request&) {
            return LocalService::envelopeResponse(LocalService::envelope(0, code, bizData));
        });
        const auto shown = toastTexts().size();
        // Results from earlier cases stay recorded, so the wait is for one more than the count
        // before this tap.
        const auto results = eventsNamed("login_request_result").size();
        tapView(*login->loginButtons()[0]);
        // The alert is expected again on each tap, even though an earlier case has already agreed
        // to the terms.
        agreeInAlert();
        ASSERT_TRUE(until([&] {
            return eventsNamed("login_request_result").size() == results + 1 &&
                   !login->vm()->isOneTapLogingin.wrappedValue();
        }));
        // The reported success is compared with whether a session really exists, so the event and
        // the account state cannot disagree in any case.
        const bool signedIn = AccountManager::shared().accountContext().wrappedValue() != nullptr;
        EXPECT_EQ(integerOf(eventsNamed("login_request_result").back(), "is_success"), signedIn ? 1 : 0);
        EXPECT_FALSE(login->vm()->isLogining);
        // This case also has an empty toast, which the next branch would take for a sign-in, so it
        // is picked out by name first. The std::string makes the comparison one of text rather
        // than of pointers.
        if (std::string(name) == "success without the user") {
            // The decoding error's own toast.
            EXPECT_FALSE(signedIn);
            EXPECT_EQ(toastTexts().size(), shown + 1);
        } else if (toast.empty()) {
            EXPECT_TRUE(signedIn);
            EXPECT_EQ(stack(), (std::vector<std::string>{"SessionViewController"}));
        } else {
            EXPECT_FALSE(signedIn);
            ASSERT_EQ(toastTexts().size(), shown + 1);
            EXPECT_EQ(lastToast(), toast);
        }
    }
}

// Both ways of getting no number must end in the same layout, and only the reported error code
// differs: the service's own for a refusal, the client's timeout code for silence.
TEST_F(WeChatCarrierSignIn, ARefusedOrUnansweredPrefetchLeavesTheCodeSignIn) {
    struct Case {
        LocalService::WeChatCarrierService::Prefetch behaviour;
        int errorCode;
    };
    for (const auto& [behaviour, errorCode] : {Case{LocalService::WeChatCarrierService::Prefetch::refuse,
                                                    LocalService::WeChatCarrierService::refusalCode},
                                               Case{LocalService::WeChatCarrierService::Prefetch::hang,
                                                    Vendor::LocalCarrierLoginClient::timeoutCode}}) {
        SCOPED_TRACE(errorCode);
        providers->setPrefetch(behaviour);
        // With WeChat not installed its button goes too, which leaves three choices instead of
        // four.
        Foundation::Settings::shared().set(Vendor::LocalWeChatClient::installedSetting, "false");
        // Manual time starts before the screen is shown, so the carrier's timeout is measured on
        // the test's clock and the hang costs no real waiting.
        Concurrency::MainActor::setManualTime(true);
        const auto login = showLogin(RegionManager::Region::CN);
        settle();
        if (behaviour == LocalService::WeChatCarrierService::Prefetch::hang) {
            // Time moves on only after the request has reached the service. Advanced earlier, it
            // could pass before the client had begun to wait.
            ASSERT_TRUE(until([&] { return !server.requestsTo("/carrier/prefetch").empty(); }));
            EXPECT_FALSE(login->regionInfoIsReady()) << "the screen waits for the carrier";
            Concurrency::MainActor::advanceTime(std::chrono::milliseconds(4000));
        }
        ASSERT_TRUE(until([&] { return login->regionInfoIsReady(); }));
        Concurrency::MainActor::setManualTime(false);
        EXPECT_FALSE(login->oneTapLoginInfo());
        ASSERT_EQ(login->loginButtons().size(), 3u) << "the code, Apple, then the password";
        const auto preverify = eventsNamed("login_sdk_request_result").back();
        EXPECT_EQ(integerOf(preverify, "is_success"), 0);
        EXPECT_EQ(integerOf(preverify, "login_sdk_request_error_code"), errorCode);
    }
    // The last pass left its request hanging, so it is let go before TearDown takes the service
    // down.
    providers->releasePrefetch();
}

TEST_F(WeChatCarrierSignIn, ADeclinedWeChatAuthorizationToastsAndSendsNoRequest) {
    withoutSim();
    // Set before the tap, as it applies to the next authorization. The link back then brings no
    // code, so there is nothing to exchange and the login route must stay untouched.
    providers->setNextAuthorization(LocalService::WeChatCarrierService::Authorization::decline);
    const auto login = showLogin(RegionManager::Region::CN);
    ASSERT_TRUE(optionsShown(login));
    login->checkBox()->setChecked(true);
    tapView(*login->loginButtons()[0]);
    // The carrier's own set-up reports under the same name, whenever its answer comes.
    const auto wechat = [&] {
        std::vector<RecordedTelemetry::Entry> found;
        for (auto& entry : eventsNamed("login_sdk_request_result"))
            if (textOf(entry, "login_sdk_request_type") == "wechat_signin") found.push_back(std::move(entry));
        return found;
    };
    // The wait uses the filtered list because the refused prefetch also reports an SDK result,
    // which could end the wait early or stand last.
    ASSERT_TRUE(until([&] { return !wechat().empty(); }));
    const auto sdk = wechat().back();
    EXPECT_EQ(integerOf(sdk, "is_success"), 0);
    EXPECT_EQ(integerOf(sdk, "login_sdk_request_error_code"), 1);
    EXPECT_EQ(lastToast(), Foundation::localizedString("wechatSignInMissingCodeToast"));
    EXPECT_TRUE(server.requestsTo("/api/v0/users/oauth/wechat/login").empty());
    EXPECT_FALSE(login->vm()->isWXLogingin.wrappedValue());
}

// The app's own environment is kept except for its region, so the refusal can come only from that
// change. It has to be decided on the device, with no prefetch sent.
TEST_F(WeChatCarrierSignIn, TheCarrierSetUpOutsideMainlandChinaRefusesEveryRequest) {
    VTCarrierLogin::Environment environment = VTCarrierLogin::appEnvironment();
    environment.region = []() -> Concurrency::Task<RegionManager::Region> {
        co_return RegionManager::Region::US;
    };
    VTCarrierLogin carrier(environment);
    // Neither the 0 written on success nor the expected 3, so a coroutine that ends before
    // reaching the last line cannot pass.
    int code = -1;
    // The coroutine uses carrier and code by reference, so it has to finish before this function
    // returns. The wait below sees to that.
    auto run = Concurrency::spawnOnMainActor([&carrier, &code]() -> Concurrency::Task<void> {
        auto setUp = carrier.setUp();
        co_await std::move(setUp);
        auto prelogin = carrier.prelogin();
        const auto result = co_await std::move(prelogin);
        code = result ? 0 : result.error().code();
    });
    ASSERT_TRUE(Concurrency::runUntilFinished(run));
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(server.requestsTo("/carrier/prefetch").empty());
}

// The colour checks read lastImage, so the screen under test must be snapshotted before they are
// called. A later snapshot changes what they look at.
class WeChatCarrierSnapshots : public WeChatCarrierSignIn {
  protected:
    // The colour of the snapshot at a view's point (the snapshot is at scale 2).
    UIKit::CGPoint pixelOf(UIKit::UIView& view, UIKit::CGPoint point) {
        const auto at = view.convertPointTo(point, window.get());
        // A point is taken to window coordinates and then doubled: (20, 24) in a button whose
        // origin is (16, 300) is (36, 324) in the window and pixel (72, 648).
        return {at.x * 2, at.y * 2};
    }
    // Components run from 0 to 1, and the tolerance of 0.03 is between 7 and 8 steps out of 255.
    void expectColourAt(UIKit::UIView& view, UIKit::CGPoint point, double r, double g, double b) {
        const auto at = pixelOf(view, point);
        const auto colour = lastImage->pixelColor(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_NEAR(colour.red, r, 0.03);
        EXPECT_NEAR(colour.green, g, 0.03);
        EXPECT_NEAR(colour.blue, b, 0.03);
    }
    // Ink: some pixel of the view's middle row differs from its first.
    bool hasInk(UIKit::UIView& view) {
        const auto row = pixelOf(view, {0, view.bounds().midY()});
        const auto first = lastImage->pixelColor(static_cast<int>(row.x), static_cast<int>(row.y));
        // The loop counts pixels, two for each point of width. The first pixel of the row serves
        // as the background, so the view's left edge must be free of text.
        for (int x = 0; x < static_cast<int>(view.bounds().width() * 2); ++x) {
            const auto c = lastImage->pixelColor(static_cast<int>(row.x) + x, static_cast<int>(row.y));
            // The high threshold passes over slight shading. Only red and green are compared, so a
            // difference in blue alone does not count as ink.
            if (std::abs(c.red - first.red) > 0.3 || std::abs(c.green - first.green) > 0.3) return true;
        }
        return false;
    }
    void shoot(const std::string& suffix, bool dark) {
        // The previous call ended with the prefetch refused, so the answering behaviour is set
        // again before the one-tap screen is shown.
        providers->setPrefetch(LocalService::WeChatCarrierService::Prefetch::answer);
        const auto oneTap = showLogin(RegionManager::Region::CN);
        ASSERT_TRUE(until([&] { return oneTap->regionInfoIsReady(); }));
        snapshot("entry-cn-one-tap-" + suffix);
        ASSERT_EQ(oneTap->loginButtons().size(), 4u);
        ASSERT_TRUE(oneTap->oneTapNumberLabel());
        EXPECT_TRUE(hasInk(*oneTap->oneTapNumberLabel())) << "the masked number";
        // The one-tap button: the primary fill, blue in light mode and white in dark mode.
        auto& button = *oneTap->loginButtons()[0];
        // The sample lies 20 points from the left edge at mid-height, to read the fill and not the
        // title. The light blue is 66, 110, 254 of 255, about 0.26, 0.43 and 1.00.
        if (dark)
            expectColourAt(button, {20, button.bounds().midY()}, 1, 1, 1);
        else
            expectColourAt(button, {20, button.bounds().midY()}, 0x42 / 255.0, 0x6E / 255.0, 0xFE / 255.0);

        withoutSim();
        // A new screen is shown because the one above already holds the carrier's number, and the
        // changed prefetch matters only to a screen shown after it.
        const auto wechat = showLogin(RegionManager::Region::CN);
        ASSERT_TRUE(until([&] { return wechat->regionInfoIsReady(); }));
        snapshot("entry-cn-wechat-" + suffix);
        ASSERT_EQ(wechat->loginButtons().size(), 4u);
        auto& green = *wechat->loginButtons()[0];
        // The WeChat green has no dark variant here: the same 34, 197, 94 of 255 is expected in
        // all three passes.
        expectColourAt(green, {20, green.bounds().midY()}, 0x22 / 255.0, 0xC5 / 255.0, 0x5E / 255.0);
        EXPECT_TRUE(hasInk(green)) << "the title";
    }
};

TEST_F(WeChatCarrierSnapshots, TheProvidersInLightDarkAndChinese) {
    shoot("light", false);
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::dark;
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
    shoot("dark", true);
    // Light mode returns before the Chinese pass, because shoot() called with dark false expects
    // the blue fill.
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::light;
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
    Foundation::Locale::setCurrent(Foundation::Locale("zh_CN"));
    shoot("chinese", false);
}

TEST_F(WeChatCarrierSnapshots, TheNumberAndCarrierLinesKeepTheirLineHeightAndTheChipItsDarkFill) {
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::dark;
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
    providers->setPrefetch(LocalService::WeChatCarrierService::Prefetch::answer);
    const auto login = showLogin(RegionManager::Region::CN);
    ASSERT_TRUE(until([&] { return login->regionInfoIsReady(); }));
    snapshot("entry-cn-one-tap-chip-dark");
    const auto& chip = login->changeNumberButton();
    ASSERT_TRUE(chip && chip->window());
    // Inside the capsule, left of its title.
    expectColourAt(*chip, {4, chip->bounds().midY()}, 0x33 / 255.0, 0x33 / 255.0, 0x33 / 255.0);
    const auto& number = *login->oneTapNumberLabel();
    // A 26-point font with a line height of 1.3 gives 33.8 points, so 33.3 to 34.3 passes.
    EXPECT_NEAR(number.bounds().height(), 26 * 1.3, 0.5) << "the masked number's line";
    // The block stacks the number's row, then the carrier line.
    const auto block = number.superview()
                           ? std::dynamic_pointer_cast<AutoStackLayout>(number.superview()->superview())
                           : nullptr;
    // The cast gives null if the label is no longer two levels below the stack, so a changed
    // layout fails here and is not dereferenced below.
    ASSERT_TRUE(block && !block->stackSubviews().empty());
    const auto carrier = std::dynamic_pointer_cast<UIKit::UILabel>(block->stackSubviews().back());
    ASSERT_TRUE(carrier);
    EXPECT_EQ(carrier->text(), login->oneTapLoginInfo()->sloganText());
    // One line is 13 times 1.3, or 16.9 points, so a label 33.8 points high counts as 2 lines. The
    // text may wrap, so the number of lines is left open.
    const double lines = carrier->bounds().height() / (13 * 1.3);
    // A collapsed label of height 0 would count as a whole number of lines in the next check, so
    // at least one line is required first.
    EXPECT_GE(lines, 0.97) << carrier->bounds().height();
    EXPECT_NEAR(lines, std::round(lines), 0.03) << "whole lines of 1.3 times 13 points: " << carrier->bounds().height();
    // The screen's style is process-wide, so light mode is put back for whatever runs next.
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::light;
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
}

}  // namespace WeChatCarrierSignInTests
