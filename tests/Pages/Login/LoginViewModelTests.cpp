// The sign-in model's flows against the local service: password and code sign-in, their failures
// and limits, the forgotten password, the end of every sign-in, and sign-out.
#include "platform/foundation/Bundle.hpp"
#include "src/Pages/Login/LoginViewModelBirthdayVC.hpp"
#include "src/Pages/Welcome/WelcomeViewController.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/network/Api.hpp"
#include "src/storage/APPKVStorage.hpp"
#include "tests/Pages/Login/LoginScreensFixture.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace LoginViewModelTests {

// Drives the model directly instead of tapping the login screen. SetUp opens a mainland login
// screen and takes its model; each test then starts a flow, runs it to its end and reads the
// toast, the screen stack, the recorded events and the service's requests.
class SignInFlows : public SignInFixture {
  protected:
    void SetUp() override {
        SignInFixture::SetUp();
        storeConsent();
        // With the welcome page marked as shown, a finished sign-in lands on
        // SessionViewController. The birthday test clears this mark and lands on
        // WelcomeViewController instead.
        APPKVStorage::shared().setAppWelcomeShowed(true);
        login = showLogin(RegionManager::Region::CN);
        model = login->vm();
    }
    void TearDown() override {
        // Released by hand because members are destroyed only after TearDown has returned. Without
        // this the model and screen would still be alive while the base class takes its own state
        // down.
        model.reset();
        login.reset();
        SignInFixture::TearDown();
    }

    // Runs a whole attempt, so that what follows sees its outcome. A test that needs the state in
    // the middle of a sign-in calls loginWithPassword itself and holds finishFlow back.
    void passwordLogin(const std::string& typed) {
        model->loginWithPassword("", mobile, typed);
        finishFlow(*model);
    }
    std::string sendLoginCode() {
        auto& manager = makeCaptcha();
        // The coroutine reaches manager and the fixture through the lambda's captures, which live
        // in the lambda object and not in the coroutine's frame. The lambda therefore has to live
        // until the task is done.
        run([&]() -> Concurrency::Task<bool> {
            auto send = manager.sendCode(CaptchaManager::Account::mobile(mobile), "local-captcha-pass", "",
                                         CaptchaManagerTypes::PassCodeScenario::login, std::nullopt);
            co_await std::move(send);
            co_return true;
        });
        const auto code = service->lastCode(mobile);
        EXPECT_TRUE(code);
        // A missing code has been recorded as a failure one line up; the empty string lets the
        // test run on instead of reading an empty optional.
        return code.value_or("");
    }
    // Null while nobody is signed in, which is how the tests ask whether a sign-in took hold.
    std::shared_ptr<AccountContext> current() {
        return AccountManager::shared().accountContext().wrappedValue();
    }

    std::shared_ptr<LoginViewController> login;
    std::shared_ptr<LoginViewModel> model;
};

TEST_F(SignInFlows, APasswordSignInEndsInTheAccountAndTheChatScreen) {
    // Makes the measured time a fixed number: a step of 0.25 seconds comes out as a time_elapsed
    // of 250 below.
    clientStep = 0.25;
    model->loginWithPassword("", mobile, password);
    finishFlow(*model);
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->user().mobile, std::optional<std::string>(mobile));
    EXPECT_EQ(stack(), (std::vector<std::string>{"SessionViewController"}));
    EXPECT_FALSE(model->isPasswordLogingin.wrappedValue());
    EXPECT_FALSE(model->isLogining);

    const auto clicks = eventsNamed("login_button_click");
    // Stops the test here on a wrong count, since the next lines index the first element.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(textOf(clicks[0], "login_button_name"), "confirm");
    EXPECT_EQ(textOf(clicks[0], "page_name"), "password_login");
    const auto results = eventsNamed("login_request_result");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(textOf(results[0], "login_request_type"), "login_by_password");
    EXPECT_EQ(integerOf(results[0], "is_success"), 1);
    EXPECT_EQ(integerOf(results[0], "time_elapsed"), 250);

    // The body went sealed, with this device's id.
    const auto request = server.requestsTo("/api/v0/users/login").back();
    EXPECT_EQ(request.body.find(password), std::string::npos);
    const auto opened = boost::json::parse(*testBodyDecryptor().open(request)).as_object();
    EXPECT_EQ(opened.at("device_id"), "test-device");
    EXPECT_EQ(opened.at("area_code"), "+86");

    // The session is the service's: the current user reads back, and signing out ends it.
    const auto api = current()->api;
    // The local api keeps the client alive past the sign-out, when current() has become null, so
    // that the last call can ask the service with the ended session.
    ASSERT_TRUE(api);
    const auto me = run([&]() { return api->currentUser(); });
    ASSERT_TRUE(me);
    EXPECT_EQ(me->mobile_number, mobile);
    // Two separate ends: the first closes the session at the service, the second drops the account
    // held in the app. current() stays set until the second.
    EXPECT_TRUE(run([&]() { return api->logout(); }));
    EXPECT_TRUE(AccountManager::shared().logout(current().get()));
    EXPECT_FALSE(current());
    const auto after = run([&]() { return api->currentUser(); });
    ASSERT_FALSE(after);
}

TEST_F(SignInFlows, AWrongPasswordToastsAndThreeLockTheAccount) {
    passwordLogin("wrong-horse-1");
    EXPECT_EQ(lastToast(), Foundation::localizedString("signInPasswordEmailErrorToast"));
    EXPECT_FALSE(current());
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController"}));
    EXPECT_EQ(integerOf(eventsNamed("login_request_result").back(), "is_success"), 0);
    EXPECT_FALSE(model->disableLogin.wrappedValue());

    // Together with the first attempt these make three wrong passwords, so the fourth attempt is
    // refused although its password is right.
    passwordLogin("wrong-horse-2");
    passwordLogin("wrong-horse-3");
    passwordLogin(password);
    EXPECT_EQ(lastToast(), Foundation::localizedString("tooManyRequestToast"))
        << "locked, even for the right one";
    EXPECT_FALSE(current());

    // Moves the service's clock forward instead of waiting. The same password that was refused a
    // moment ago is accepted after it, so the lock ends by time alone.
    serviceNow += 901;
    passwordLogin(password);
    EXPECT_TRUE(current());
}

TEST_F(SignInFlows, ASecondTapWhileASignInRunsDoesNothing) {
    model->loginWithPassword("", mobile, password);
    // Nothing has run the flow yet, so the flag has to be set inside the call itself. If it were
    // set later, in the asynchronous part, the second tap would get through.
    EXPECT_TRUE(model->disableLogin.wrappedValue());
    EXPECT_TRUE(model->isPasswordLogingin.wrappedValue());
    model->loginWithPassword("", mobile, password);
    model->loginWithCode(mobile, "123456");
    finishFlow(*model);
    // One request and one click for three calls: the two refused ones return before they send or
    // record anything, and the code sign-in is held back by a running password sign-in too.
    EXPECT_EQ(requestsTo("/api/v0/users/login"), 1u);
    EXPECT_EQ(requestsTo("/api/v0/users/login_by_mobile_sms"), 0u);
    EXPECT_EQ(eventsNamed("login_button_click").size(), 1u);
    EXPECT_FALSE(model->disableLogin.wrappedValue());
}

TEST_F(SignInFlows, ACodeSignsInAndAWrongOneToasts) {
    const auto code = sendLoginCode();
    // Picks a code that is sure to be wrong: 482913 is answered with 000000, and 000000 itself
    // with 111111.
    model->loginWithCode(mobile, code == "000000" ? "111111" : "000000");
    finishFlow(*model);
    EXPECT_EQ(lastToast(), Foundation::localizedString("authPassCodeErrorToast"));
    EXPECT_FALSE(current());
    EXPECT_EQ(textOf(eventsNamed("login_request_result").back(), "login_request_type"),
              "login_by_mobile_sms");

    // The wrong attempt has not used the code up; the same one still signs in.
    model->loginWithCode(mobile, code);
    finishFlow(*model);
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->user().mobile, std::optional<std::string>(mobile));
    EXPECT_EQ(stack(), (std::vector<std::string>{"SessionViewController"}));
    EXPECT_EQ(textOf(eventsNamed("login_button_click").back(), "page_name"), "sms_login");
}

// This number has no account before the test. The code sign-in creates one without a separate
// registration step, and the new account carries the number.
TEST_F(SignInFlows, ANewNumberIsAnAccountAtOnce) {
    auto& manager = makeCaptcha();
    const std::string fresh = "13900139000";
    run([&]() -> Concurrency::Task<bool> {
        auto send = manager.sendCode(CaptchaManager::Account::mobile(fresh), "local-captcha-pass", "",
                                     CaptchaManagerTypes::PassCodeScenario::login, std::nullopt);
        co_await std::move(send);
        co_return true;
    });
    model->loginWithCode(fresh, *service->lastCode(fresh));
    finishFlow(*model);
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->user().mobile, std::optional<std::string>(fresh));
}

TEST_F(SignInFlows, TheBirthdayStepIsPushedOverTheLoginScreenAndTheWelcomePageComesOnce) {
    // The flag is set in the service's store, so the app learns of the owed birthday from the
    // sign-in's answer and not from anything stored on the device.
    ASSERT_TRUE(service->store().setNeedBirthday(service->store().byMobile(mobile)->id, true));
    passwordLogin(password);
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController", "LoginViewModel.BirthdayVC"}));
    EXPECT_EQ(navigation->viewControllers().front(), login) << "pushed over the same login screen";
    const auto step = std::dynamic_pointer_cast<LoginViewModel::BirthdayVC>(navigation->topViewController());
    ASSERT_TRUE(step);
    // The step refers to its delegate weakly, hence the lock; the login screen beneath it has to
    // be the one that hears back.
    EXPECT_EQ(step->delegate.lock(), login);

    AccountManager::shared().logout(nullptr);
    // The second half starts over: birthday no longer owed, welcome page not yet seen, and a new
    // login screen whose model replaces the first one.
    ASSERT_TRUE(service->store().setNeedBirthday(service->store().byMobile(mobile)->id, false));
    APPKVStorage::shared().setAppWelcomeShowed(false);
    const auto again = showLogin(RegionManager::Region::CN);
    model = again->vm();
    passwordLogin(password);
    EXPECT_EQ(stack(), (std::vector<std::string>{"WelcomeViewController"}));
    const auto welcome = std::dynamic_pointer_cast<WelcomeViewController>(navigation->topViewController());
    ASSERT_TRUE(welcome);
    // The tap is aimed at the middle of the button's bounds, which are settled by layout, so
    // layout has to come first.
    window->layoutIfNeeded();
    double touchTime = 1;
    const auto& start = *welcome->startButton();
    tapInWindow(*window, *welcome->startButton(), {start.bounds().midX(), start.bounds().midY()}, touchTime);
    EXPECT_EQ(stack(), (std::vector<std::string>{"SessionViewController"}));
    EXPECT_TRUE(APPKVStorage::shared().appWelcomeShowed());
}

TEST_F(SignInFlows, AForgottenPasswordIsCheckedThenChanged) {
    std::shared_ptr<UIKit::UIViewController> changeScreen;
    std::string handedCode;
    auto environment = viewModelEnvironment();
    // Hands out a bare controller and keeps what it was called with, so the test can compare the
    // very screen on the stack and the code that was passed on.
    environment.makeChangePasswordScreen = [&](const std::shared_ptr<LoginViewModel>&,
                                               const CaptchaManagerTypes::Account& account,
                                               const std::string& code) {
        EXPECT_EQ(account.text, mobile);
        handedCode = code;
        changeScreen = std::make_shared<UIKit::UIViewController>();
        return changeScreen;
    };
    // Same login screen, but a new model, since the one from SetUp was made without this factory.
    model = LoginViewModel::make(login, environment);
    auto& manager = makeCaptcha();
    run([&]() -> Concurrency::Task<bool> {
        auto send = manager.sendCode(CaptchaManager::Account::mobile(mobile), "local-captcha-pass", "",
                                     CaptchaManagerTypes::PassCodeScenario::resetPassword, std::nullopt);
        co_await std::move(send);
        co_return true;
    });
    const auto code = *service->lastCode(mobile);
    // Gives the stack a second screen. A replaced code screen leaves two controllers, a pushed one
    // would make three, and the count below tells them apart.
    navigation->pushViewController(std::make_shared<UIKit::UIViewController>(), false);  // the code screen
    const auto account = CaptchaManager::Account::mobile(mobile);

    model->checkResetPasscode(account, code == "000000" ? "111111" : "000000");
    finishFlow(*model);
    EXPECT_EQ(lastToast(), Foundation::localizedString("authPassCodeErrorToast"));
    EXPECT_FALSE(changeScreen);

    model->checkResetPasscode(account, code);
    finishFlow(*model);
    ASSERT_TRUE(changeScreen);
    EXPECT_EQ(handedCode, code);
    EXPECT_EQ(navigation->topViewController(), changeScreen) << "in the code screen's place";
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    // A password that is too short leaves the change screen where it is, and the code can still be
    // used for the next try.
    model->resetPassword(account, code, "short");
    finishFlow(*model);
    EXPECT_EQ(navigation->topViewController(), changeScreen);
    model->resetPassword(account, code, "battery-staple-7");
    finishFlow(*model);
    EXPECT_EQ(lastToast(), Foundation::localizedString("forgotPasswordOkToast"));
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController"}));
    EXPECT_EQ(textOf(eventsNamed("login_request_result").back(), "login_request_type"),
              "mobile_reset_password");

    // One wrong attempt with the old password, below the three that lock the account, so the new
    // one can follow at once.
    passwordLogin(password);
    EXPECT_FALSE(current());
    passwordLogin("battery-staple-7");
    EXPECT_TRUE(current());
}

TEST_F(SignInFlows, PasswordsAndCodesReachNoLogAndNoEvent) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    passwordLogin("wrong-horse-1");
    const auto code = sendLoginCode();
    model->loginWithCode(mobile, code);
    finishFlow(*model);
    // Both captures end before the first assertion, so that a failure message goes to the real
    // output again.
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    // Proves that the sign-in really happened; otherwise the searches below could pass because
    // nothing was ever sent or written.
    ASSERT_TRUE(current());
    for (const std::string& secret : {std::string("wrong-horse-1"), code}) {
        EXPECT_EQ(err.find(secret), std::string::npos) << secret;
        EXPECT_EQ(out.find(secret), std::string::npos) << secret;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream file(entry.path(), std::ios::binary);
            // The extra parentheses around the first iterator keep the line from being read as a
            // function declaration.
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " in " << entry.path();
        }
        for (const auto& request : server.requests()) {
            EXPECT_EQ(request.body.find(secret), std::string::npos) << "only sealed: " << request.path;
        }
    }
}

}  // namespace LoginViewModelTests
