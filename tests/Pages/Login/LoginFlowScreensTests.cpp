// The screens after the first sign-in choice, in a window against the local service: the new
// password of a forgotten one, the e-mail sign-up, the birthday step and the welcome page, each
// reached and driven through the app's own screens; and their snapshots in light, dark and Chinese.
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/uikit/UIBarButtonItem.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "platform/uikit/UIPickerView.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "src/Pages/Login/ChangePasswordViewController.hpp"
#include "src/Pages/Login/LoginViewModelBirthdayVC.hpp"
#include "src/Pages/Login/PasscodeVerifyViewController.hpp"
#include "src/Pages/Login/PasswordLoginViewController.hpp"
#include "src/Pages/Login/PasswordLoginViewControllerPasswordInputView.hpp"
#include "src/Pages/Login/SignUpViewController.hpp"
#include "src/Pages/Login/Views/AccountInputView.hpp"
#include "src/Pages/Login/Views/BirthdayChooseViewController.hpp"
#include "src/Pages/Login/Views/LoginCheckBox.hpp"
#include "src/Pages/Login/Views/PassCodeInputView.hpp"
#include "src/Pages/Welcome/WelcomeViewController.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTLoginModal2.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/network/AppModels/Request/EmailSignUp.hpp"
#include "tests/Pages/Login/LoginScreensFixture.hpp"

#include <cctype>

namespace LoginFlowScreensTests {

// Every flow here runs on manual time: the birthday screen's pause and the code sender's cool-down
// pass when the test says.
class LoginFlows : public LoginScreensBase {
  protected:
    void SetUp() override {
        LoginScreensBase::SetUp();
        Concurrency::MainActor::setManualTime(true);
    }
    void TearDown() override {
        // The process-wide code sender cools down before the next test.
        Concurrency::MainActor::advanceTime(std::chrono::seconds(120));
        Concurrency::MainActor::setManualTime(false);
        LoginScreensBase::TearDown();
    }
    // Gives null when the top screen is of another type, so tests use it both to reach a screen
    // and to wait for one to appear. The returned pointer also keeps the screen alive after it
    // leaves the stack.
    template <class T>
    std::shared_ptr<T> top() {
        return std::dynamic_pointer_cast<T>(navigation->topViewController());
    }
    void tickAgreement(const std::shared_ptr<LoginViewController>& login) {
        const auto& box = login->checkBox();
        // The frame of the inner box is in the coordinates of the outer view, which is the view
        // the tap is aimed at, so its centre needs no conversion.
        tapIn(*box, {box->checkBox()->frame().midX(), box->checkBox()->frame().midY()});
        ASSERT_TRUE(box->checked());
    }
    // Runs the main actor until the condition holds, then settles the window whether it held or
    // not. The result says which it was, and callers assert on it where the next step depends on
    // it.
    bool waitFor(const std::function<bool()>& done) {
        const bool held = Concurrency::MainActor::runUntil(done);
        settle();
        return held;
    }
    // Taps next and lets the screen's pause and the service's answer pass.
    void next(BirthdayChooseViewController& screen) {
        tapView(*screen.nextButton());
        // Time is manual, so without this step the pause would not end and the screen would stay
        // in its checking state.
        Concurrency::MainActor::advanceTime(std::chrono::milliseconds(600));
        ASSERT_TRUE(waitFor([&] { return !screen.checking(); }));
    }
    // Turns a column of the wheel by whole rows with drags of a few rows each (later rows: positive).
    void turn(UIKit::UIPickerView& picker, int component, int rows) {
        const auto column = picker.frameOfComponent(component);
        const UIKit::CGPoint start{column.midX(), column.midY()};
        while (rows != 0) {
            // A long turn is split so that no drag leaves the column by far: -30 rows become ten
            // drags of -3, and 7 rows become drags of 3, 3 and 1. With 0 rows the loop does not
            // run at all.
            const int step = std::clamp(rows, -3, 3);
            const auto from = picker.convertPointTo(start, window.get());
            // Later rows lie below, so the finger goes up to bring them in: a positive step gives
            // a smaller y.
            const UIKit::CGPoint to{from.x, from.y - step * UIKit::UIPickerView::rowHeight};
            window->sendTouch(2, UIKit::UITouchPhase::began, from, touchTime);
            window->sendTouch(2, UIKit::UITouchPhase::moved, {from.x, (from.y + to.y) / 2}, touchTime + 0.05);
            window->sendTouch(2, UIKit::UITouchPhase::moved, to, touchTime + 0.1);
            window->sendTouch(2, UIKit::UITouchPhase::ended, to, touchTime + 0.15);
            // A drag takes 0.15 seconds of touch time. The gap before the next one keeps the two
            // apart as separate gestures, and settling lets the wheel come to rest on a row before
            // it is dragged again.
            touchTime += 1;
            settle();
            rows -= step;
        }
    }
    // Which column holds the years depends on the locale, so it is asked of the same function the
    // tests use for the expected wheel: 0 when the year comes first, as in zh_CN, and 1 when the
    // month does, as in en_US.
    int yearColumn(BirthdayChooseViewController& screen) {
        const auto wheel =
            BirthdayChooseViewController::makeWheel(Foundation::Locale::current(), Foundation::Date::now());
        (void)screen;
        return wheel.isYearFirst ? 0 : 1;
    }
    // The colour of the last snapshot at a point of a view.
    UIKit::CGColor colourAt(UIKit::UIView& view, UIKit::CGPoint point) const {
        // The image has two pixels to a point, so window point (10, 20) is read at pixel (20, 40).
        // A snapshot must have been taken, and the view must not have moved since, or the colour
        // comes from some other place.
        const auto at = view.convertPointTo(point, window.get());
        return lastImage->pixelColor(static_cast<int>(at.x * 2), static_cast<int>(at.y * 2));
    }
    // Unpacks a 0xRRGGBB number and compares channel by channel. The tolerance of 0.06 is about 15
    // steps of 255, enough for small drawing differences. For 0x426EFE the red part is 0x42, 66 of
    // 255, so a red between roughly 0.20 and 0.32 passes. Alpha is not compared.
    static bool near(const UIKit::CGColor& colour, std::uint32_t rgb) {
        const auto channel = [](std::uint32_t v) { return static_cast<double>(v & 0xFF) / 255; };
        return std::abs(colour.red - channel(rgb >> 16)) < 0.06 &&
               std::abs(colour.green - channel(rgb >> 8)) < 0.06 &&
               std::abs(colour.blue - channel(rgb)) < 0.06;
    }
    // Pixels of a view in the last snapshot that differ clearly from its background.
    int inkIn(UIKit::UIView& view, const UIKit::CGColor& background) const {
        // Looks at every second point in both directions, so a view of 100 by 20 points gives 500
        // samples. The distance is the sum over the three channels, from 0 to 3; above 0.5 a
        // sample counts as ink, which leaves out the faint edges of letters. The thresholds in the
        // tests are counts of these samples, not of pixels.
        int ink = 0;
        const auto bounds = view.bounds();
        for (int y = 0; y < static_cast<int>(bounds.height()); y += 2)
            for (int x = 0; x < static_cast<int>(bounds.width()); x += 2) {
                const auto c = colourAt(view, {static_cast<double>(x), static_cast<double>(y)});
                if (std::abs(c.red - background.red) + std::abs(c.green - background.green) +
                        std::abs(c.blue - background.blue) >
                    0.5)
                    ++ink;
            }
        return ink;
    }
    // A finger drags the view's content up by the distance, through the window's touches.
    void dragUp(UIKit::UIView& view, double distance) {
        // Begins 20 points above the lower edge of the view, so the finger lands inside it. The
        // move is cut into six steps, 30 points each for a distance of 180, because a scroll view
        // follows moves and not a jump from the first touch to the last.
        const auto from = view.convertPointTo({view.bounds().midX(), view.bounds().maxY() - 20}, window.get());
        window->sendTouch(3, UIKit::UITouchPhase::began, from, touchTime);
        for (int i = 1; i <= 6; ++i)
            window->sendTouch(3, UIKit::UITouchPhase::moved, {from.x, from.y - distance * i / 6},
                              touchTime + 0.02 * i);
        window->sendTouch(3, UIKit::UITouchPhase::ended, {from.x, from.y - distance}, touchTime + 0.2);
        // Later touches start a full second on, so they are not taken as part of this drag.
        touchTime += 1;
        settle();
    }
    // Waits for the service to have issued a code for the target, since the request is still under
    // way when the button's tap returns. If none comes, the test is marked as failed and goes on
    // with an empty code.
    std::string codeFor(const std::string& target) {
        EXPECT_TRUE(waitFor([&] { return service->lastCode(target).has_value(); })) << target;
        return service->lastCode(target).value_or("");
    }
};

TEST_F(LoginFlows, AForgottenPasswordIsResetOnItsOwnScreenAndTheNewOneSignsIn) {
    storeConsent();
    // With the welcome page marked as seen, the sign-in at the end goes straight to the session
    // screen. The birthday test leaves this unset and meets the welcome page first.
    APPKVStorage::shared().setAppWelcomeShowed(true);
    const auto login = showLogin(RegionManager::Region::CN);
    ASSERT_TRUE(optionsShown(login));
    tickAgreement(login);
    // The number of ways in depends on the region: three here and four for US. The password button
    // has index 2 in both, and the US list has sign-up after it at index 3.
    ASSERT_EQ(login->loginButtons().size(), 3u);
    tapView(*login->loginButtons()[2]);
    const auto passwordScreen = top<PasswordLoginViewController>();
    ASSERT_TRUE(passwordScreen);
    type(*passwordScreen->accountInput()->textField(), mobile);
    tapView(*passwordScreen->forgotButton());
    const auto codeScreen = top<PasscodeVerifyViewController>();
    ASSERT_TRUE(codeScreen);
    codeScreen->view()->layoutIfNeeded();
    // Gathers the text of all labels under a view, since a button may draw its title in a label
    // some levels down. The walk is a std::function because a plain lambda cannot call itself by
    // name.
    const auto shownText = [](UIKit::UIView& root) {
        std::string text;
        std::function<void(UIKit::UIView&)> walk = [&](UIKit::UIView& view) {
            if (const auto* label = dynamic_cast<UIKit::UILabel*>(&view)) text += label->text();
            for (const auto& child : view.subviews()) walk(*child);
        };
        walk(root);
        return text;
    };
    const auto buttonText = shownText(*codeScreen->confirmButton());
    EXPECT_FALSE(buttonText.empty());
    EXPECT_NE(buttonText, shownText(*passwordScreen->forgotButton()))
        << "the reset screen's button says what it does, not the link that led there";
    // The code exists once the service has handled this tap, so codeFor comes after it and waits.
    tapView(*codeScreen->passCodeInput()->sendCodeButton());
    type(*codeScreen->passCodeInput()->textView(), codeFor(mobile));
    tapView(*codeScreen->confirmButton());
    ASSERT_TRUE(waitFor([&] { return top<ChangePasswordViewController>() != nullptr; }));
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController", "PasswordLoginViewController",
                                                 "ChangePasswordViewController"}))
        << "in place of the code screen";
    const auto change = top<ChangePasswordViewController>();
    EXPECT_NE(change->subTitleLb()->attributedText().string().find(mobile), std::string::npos);

    auto& first = *change->passwordInput1()->passwordInput();
    auto& second = *change->passwordInput2()->passwordInput();
    struct Case {
        const char* first;
        const char* second;
        const char* toast;
    };
    // The rows follow the order of the checks: empty, then length, then whether the two entries
    // agree. The two invalid passwords are entered the same in both fields, so a mismatch cannot
    // be what refuses them. The last two rows have a first password that passes and a second that
    // is missing or differs by one character.
    const Case refused[] = {
        {"", "", "authWarnPasswordEmpty"},
        {"seven77", "seven77", "authWarnPasswordInvalid"},
        {"sixty-characters-sixty-characters-sixty-characters-sixty-ch",
         "sixty-characters-sixty-characters-sixty-characters-sixty-ch", "authWarnPasswordInvalid"},
        {"new-horse-42", "", "signUpWarnPassword2NotSame"},
        {"new-horse-42", "new-horse-43", "signUpWarnPassword2NotSame"},
    };
    for (const auto& c : refused) {
        first.setText(c.first);
        second.setText(c.second);
        tapView(*change->confirmButton());
        EXPECT_EQ(lastToast(), Foundation::localizedString(c.toast)) << c.first << " / " << c.second;
    }
    // All five refusals were made on the screen; the service has not been asked yet.
    EXPECT_EQ(requestsTo("/api/v0/users/mobile_reset_password"), 0u);

    first.setText("new-horse-42");
    second.setText("new-horse-42");
    tapView(*change->confirmButton());
    // The flag falls when the whole flow is over, after the answer and its toast, so the toast and
    // the stack can be checked right away.
    ASSERT_TRUE(waitFor([&] { return !login->vm()->isChangingPassword.wrappedValue(); }));
    EXPECT_EQ(lastToast(), Foundation::localizedString("forgotPasswordOkToast"));
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController", "PasswordLoginViewController"}));
    EXPECT_FALSE(AccountManager::shared().accountContext().wrappedValue()) << "a reset signs nobody in";

    auto& secret = *passwordScreen->passwordInputView()->passwordInput();
    // Still the account's former password, typed on the screen that the reset returned to. Its
    // account field keeps the number entered before.
    secret.setText(password);
    tapView(*passwordScreen->loginButton());
    ASSERT_TRUE(waitFor([&] { return !login->vm()->isPasswordLogingin.wrappedValue(); }));
    EXPECT_EQ(lastToast(), Foundation::localizedString("signInPasswordEmailErrorToast"))
        << "the old one is gone";
    secret.setText("new-horse-42");
    tapView(*passwordScreen->loginButton());
    ASSERT_TRUE(waitFor([&] { return stack() == std::vector<std::string>{"SessionViewController"}; }));
}

TEST_F(LoginFlows, SignUpWithAnAddressChecksEachEntryThenSignsInAndTheAccountSignsInAgain) {
    storeConsent();
    const auto login = showLogin(RegionManager::Region::US);
    ASSERT_TRUE(optionsShown(login));
    ASSERT_EQ(login->loginButtons().size(), 4u);
    tapView(*login->loginButtons()[3]);
    // The agreement was not ticked, so the tap brings the terms up first. Accepting them opens the
    // form and counts as agreement from then on, which the second tap below relies on.
    ASSERT_TRUE(topAlert()) << "the terms first";
    tapAlertButton(topAlert()->modalView()->okButton());
    ASSERT_TRUE(top<SignUpViewController>());
    EXPECT_TRUE(navigation->navigationBar()->backgroundColor()) << "an opaque bar over the form";
    navigation->popViewController(false);
    settle();
    EXPECT_FALSE(navigation->navigationBar()->backgroundColor()) << "the screen below gets its own look back";
    tapView(*login->loginButtons()[3]);
    const auto screen = top<SignUpViewController>();
    ASSERT_TRUE(screen) << "agreed once, the button goes straight on";
    EXPECT_EQ(textOf(eventsNamed("login_button_click").back(), "login_button_name"), "navigate_register");

    auto& email = *screen->emailInput()->textField();
    auto& first = *screen->passwordInput1()->passwordInput();
    auto& second = *screen->passwordInput2()->passwordInput();
    auto& code = *screen->passcodeInput()->textView();
    // Nothing is typed yet. Asking for a code checks the address first, so the toast comes without
    // a request.
    tapView(*screen->passcodeInput()->sendCodeButton());
    EXPECT_EQ(lastToast(), Foundation::localizedString("authWarnEmailEmpty"));
    EXPECT_EQ(requestsTo("/api/v0/users/create_email_verification_code"), 0u);

    struct Case {
        const char* email;
        const char* first;
        const char* second;
        const char* code;
        const char* toast;
    };
    // Each row puts right what the row before it got wrong, which shows the order of the checks:
    // address present, address valid, password valid, passwords equal, code present, code valid. A
    // row with several faults gets the toast of the first: row one lacks everything and is told
    // about the address.
    const Case refused[] = {
        {"", "", "", "", "authWarnEmailEmpty"},
        {"ada.example.com", "", "", "", "authWarnEmailInvalid"},
        {"ada@example.com", "seven77", "", "", "authWarnPasswordInvalid"},
        {"ada@example.com", "long-enough-1", "long-enough-2", "", "signUpWarnPassword2NotSame"},
        {"ada@example.com", "long-enough-1", "long-enough-1", "", "authWarnPassCodeEmpty"},
        {"ada@example.com", "long-enough-1", "long-enough-1", "12345", "authWarnPassCodeInvalid"},
    };
    for (const auto& c : refused) {
        email.setText(c.email);
        first.setText(c.first);
        second.setText(c.second);
        code.setText(c.code);
        tapView(*screen->signUpButton());
        EXPECT_EQ(lastToast(), Foundation::localizedString(c.toast))
            << c.email << " " << c.first << " " << c.code;
    }
    EXPECT_EQ(requestsTo("/api/v0/users/register"), 0u);

    email.setText("  ada@example.com \n");
    tapView(*screen->passcodeInput()->sendCodeButton());
    EXPECT_EQ(email.text(), "ada@example.com") << "the trimmed address is written back";
    const auto sent = codeFor("ada@example.com");
    // A code that has the right form but is not the one sent. It has six digits, so the screen
    // lets it through and the refusal comes from the service. Should the service have sent 000000,
    // the other constant is used, so the two cannot be equal by chance.
    code.setText(sent == "000000" ? "111111" : "000000");
    tapView(*screen->signUpButton());
    ASSERT_TRUE(waitFor([&] { return !login->vm()->isSigningUp.wrappedValue(); }));
    EXPECT_EQ(lastToast(), Foundation::localizedString("authPassCodeErrorToast"));
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController", "SignUpViewController"}));
    EXPECT_EQ(first.text(), "long-enough-1") << "the fields stay as typed";

    // The same code still works after one wrong try, so no new one is requested.
    code.setText(sent);
    tapView(*screen->signUpButton());
    ASSERT_TRUE(waitFor([&] { return !login->vm()->isSigningUp.wrappedValue(); }));
    // A new account owes its birthday: the step comes over the sign-up screens.
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController", "SignUpViewController",
                                                "LoginViewModel.BirthdayVC"}));
    EXPECT_EQ(lastToast(), Foundation::localizedString("signUpSuccessfullyToast"));
    EXPECT_EQ(textOf(eventsNamed("login_request_result").back(), "login_request_type"), "register");
    const auto step = top<LoginViewModel::BirthdayVC>();
    ASSERT_TRUE(step);
    const auto birthday = step->birthdayChooseViewController();
    // Thirty years back from the current year, as the wheel opens on this month and a birthday of
    // this month is refused.
    turn(*birthday->birthdayPickerView(), yearColumn(*birthday), -30);
    next(*birthday);
    ASSERT_TRUE(waitFor([&] { return stack() == std::vector<std::string>{"WelcomeViewController"}; }));
    // The welcome page fits the window: its texts and its button end inside it.
    const auto welcome = top<WelcomeViewController>();
    ASSERT_TRUE(welcome);
    settle();
    // Converting to nullptr gives window coordinates, so the page and the button can be compared
    // with the window's own bounds.
    const auto page = welcome->stack()->convertRectTo(welcome->stack()->bounds(), nullptr);
    const auto start = welcome->startButton()->convertRectTo(welcome->startButton()->bounds(), nullptr);
    EXPECT_LE(page.maxX(), window->bounds().width());
    EXPECT_NEAR(start.midX(), window->bounds().width() / 2, 0.5);
    // Centred and 64 points narrower than the window, so there are 32 points free on either side.
    EXPECT_NEAR(start.width(), window->bounds().width() - 64, 0.5);
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->user().email, std::optional<std::string>("ada@example.com"));
    const auto registered = server.requestsTo("/api/v0/users/register");
    // One request with the wrong code and one with the right code. The six entries refused by the
    // screen sent none.
    ASSERT_EQ(registered.size(), 2u);
    EXPECT_TRUE(registered.back().hasHeader("x-request-encryption-key")) << "never sent in plain JSON";
    // The password must not be readable in the request body either.
    EXPECT_EQ(registered.back().body.find("long-enough-1"), std::string::npos);

    // Signed out, the new account signs in with its password.
    AccountManager::shared().logout(nullptr);
    const auto again = showLogin(RegionManager::Region::US);
    ASSERT_TRUE(optionsShown(again));
    // Logging out gave a new login screen, whose box is ticked by hand here so that the terms do
    // not come up between the tap and the password screen.
    tickAgreement(again);
    tapView(*again->loginButtons()[2]);
    const auto passwordScreen = top<PasswordLoginViewController>();
    ASSERT_TRUE(passwordScreen);
    type(*passwordScreen->accountInput()->textField(), "ada@example.com");
    type(*passwordScreen->passwordInputView()->passwordInput(), "long-enough-1");
    tapView(*passwordScreen->loginButton());
    ASSERT_TRUE(waitFor([&] { return AccountManager::shared().accountContext().wrappedValue() != nullptr; }));
    EXPECT_EQ(AccountManager::shared().accountContext().wrappedValue()->user().email,
              std::optional<std::string>("ada@example.com"));
}

TEST_F(LoginFlows, TheServiceRefusesASignUpWithItsOwnToast) {
    storeConsent();
    // The address has to be taken before the first case runs, or that sign-up would succeed.
    ASSERT_TRUE(service->store().create("taken@example.com", "", "whatever-123"));
    struct Case {
        const char* email;
        RegionManager::Region region;
        const char* password;
        bool rightCode;
        const char* toast;
    };
    // Each row is right in all but one respect, so its toast can have one cause: an address
    // already in use, a password of seven characters, a wrong code, or the CN region for an
    // address sign-up. Three rows have the right code, so a bad code cannot hide the refusal they
    // are about.
    const Case cases[] = {
        {"taken@example.com", RegionManager::Region::US, "long-enough-1", true, "signUpEmailExistsToast"},
        {"short@example.com", RegionManager::Region::US, "seven77", true, "signUpPasswordInvalidToast"},
        {"wrong@example.com", RegionManager::Region::US, "long-enough-1", false, "authPassCodeErrorToast"},
        {"home@example.com", RegionManager::Region::CN, "long-enough-1", true,
         "signUpEmailFromMainlandToast"},
    };
    for (const auto& c : cases) {
        const auto login = showLogin(c.region);
        auto& sender = makeCaptcha(c.region);
        // The task holds references to the sender and to the loop's case. Both outlive it, because
        // runUntilFinished does not let the loop go on before it is done.
        auto send = Concurrency::spawnOnMainActor([&]() -> Concurrency::Task<void> {
            auto sending = sender.sendCode(CaptchaManager::Account::email(c.email), "local-captcha-pass",
                                           "local-captcha-pass",
                                           CaptchaManagerTypes::PassCodeScenario::register_, std::nullopt);
            co_await std::move(sending);
        });
        ASSERT_TRUE(Concurrency::runUntilFinished(send));
        const auto sent = codeFor(c.email);
        // Goes to the view model directly. The screen would stop a seven-character password before
        // any request, and this test is about the answer of the service.
        login->vm()->signUp(c.email, c.rightCode ? sent : (sent == "000000" ? "111111" : "000000"),
                            c.password);
        finishFlow(*login->vm());
        EXPECT_EQ(lastToast(), Foundation::localizedString(c.toast)) << c.email;
        // A refusal must leave nobody signed in, and the next case starts from that state.
        EXPECT_FALSE(AccountManager::shared().accountContext().wrappedValue()) << c.email;
    }
}

TEST(SignUpLocale, AnyChineseLocaleSendsTheChineseOneAndEveryOtherTheEnglishOne) {
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN", "zh_CN"}, {"zh-Hans_CN", "zh_CN"}, {"zh_TW", "zh_CN"},
        {"en_GB", "en_US"}, {"ja_JP", "en_US"},      {"", "en_US"},
    };
    // Anything Chinese becomes zh_CN, zh_TW and zh-Hans_CN included. Everything else in the table
    // becomes en_US, and so does an identifier with nothing in it, so there is a value to send in
    // every case.
    for (const auto& [identifier, sent] : cases)
        EXPECT_EQ(AppModels::Request::EmailSignUp::localeFor(identifier), sent) << identifier;
    // Written out with nothing filled in, the request must still name all its keys; a field that
    // is unset may not drop out of the JSON.
    AppModels::Request::EmailSignUp empty;
    const auto json = empty.jsonText();
    for (const char* key : {"\"device_id\"", "\"locale\"", "\"os\":\"ios\"", "\"payload\"", "\"region\"",
                            "\"email\"", "\"email_verification_code\"", "\"password\""})
        EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
}

// Adds the way to the birthday step. A test must first set needBirthday on the account in the
// service's store, since without it the sign-in goes past the step and signInToBirthday returns
// null.
class BirthdayFlow : public LoginFlows {
  protected:
    // Signs the test account in through the password screen; its step comes on top.
    std::shared_ptr<LoginViewModel::BirthdayVC> signInToBirthday() {
        const auto login = showLogin(RegionManager::Region::CN);
        // The ASSERT macros return without a value, so they cannot stand in a function that
        // returns one. The failure is recorded by hand and null is returned for the caller to
        // assert on.
        if (!optionsShown(login)) {
            ADD_FAILURE() << "the login screen never showed its choices";
            return nullptr;
        }
        tickAgreement(login);
        tapView(*login->loginButtons()[2]);
        const auto screen = top<PasswordLoginViewController>();
        if (!screen) return nullptr;
        type(*screen->accountInput()->textField(), mobile);
        type(*screen->passwordInputView()->passwordInput(), password);
        tapView(*screen->loginButton());
        // The result is not looked at here: if the step does not come, top gives null on the next
        // line.
        waitFor([&] { return top<LoginViewModel::BirthdayVC>() != nullptr; });
        return top<LoginViewModel::BirthdayVC>();
    }
};

TEST_F(BirthdayFlow, TheTitleStartsFortyPointsUnderTheBar) {
    storeConsent();
    // The service decides whether an account owes its birthday, so the flag is set in its store
    // before signing in.
    ASSERT_TRUE(service->store().setNeedBirthday(service->store().byMobile(mobile)->id, true));
    const auto step = signInToBirthday();
    ASSERT_TRUE(step);
    settle();
    const auto& title = *step->birthdayChooseViewController()->titleLabel();
    const auto& bar = *navigation->navigationBar();
    // Both rectangles are taken in window coordinates, as the title and the bar have different
    // parents. The gap runs from the lower edge of the bar to the upper edge of the title.
    EXPECT_NEAR(title.convertRectTo(title.bounds(), nullptr).minY() - bar.convertRectTo(bar.bounds(), nullptr).maxY(),
                40, 0.5);
}

TEST_F(BirthdayFlow, AnUnderAgeBirthdaySignsOutAndAnAcceptedOneLeadsToTheWelcomePage) {
    storeConsent();
    // The id is kept because the account is looked up by it again at the end, to see that the
    // service stored the change.
    const auto accountId = service->store().byMobile(mobile)->id;
    ASSERT_TRUE(service->store().setNeedBirthday(accountId, true));
    auto step = signInToBirthday();
    ASSERT_TRUE(step);
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController", "PasswordLoginViewController",
                                                "LoginViewModel.BirthdayVC"}));
    EXPECT_EQ(textOf(eventsNamed("page_show").back(), "page_name"), "age_verification");
    auto screen = step->birthdayChooseViewController();
    // Built the same way as the screen's own wheel, to know which month it should open on and to
    // count the years from there.
    const auto wheel =
        BirthdayChooseViewController::makeWheel(Foundation::Locale::current(), Foundation::Date::now());
    EXPECT_EQ(screen->date(), wheel.current) << "the wheel opens on this month";

    // Two quick taps send one request; the answer refuses a birthday of this month.
    tapView(*screen->nextButton());
    tapView(*screen->nextButton());
    // Still within the pause, as manual time has not moved since the tap. The second tap found the
    // screen already checking.
    EXPECT_TRUE(screen->checking());
    Concurrency::MainActor::advanceTime(std::chrono::milliseconds(600));
    ASSERT_TRUE(waitFor([&] { return !screen->checking(); }));
    EXPECT_EQ(requestsTo("/api/v0/users/set_birthday"), 1u);
    EXPECT_TRUE(screen->isReject());
    ASSERT_TRUE(screen->hasRejectAlert());
    ASSERT_TRUE(topAlert());
    EXPECT_FALSE(topAlert()->modalView()->cancelButton()) << "its only button leaves the step";
    EXPECT_EQ(integerOf(eventsNamed("login_request_result").back(), "is_success"), 0);
    tapAlertButton(topAlert()->modalView()->okButton());
    ASSERT_TRUE(waitFor([&] { return stack() == std::vector<std::string>{"LoginViewController"}; }));
    EXPECT_FALSE(AccountManager::shared().accountContext().wrappedValue());
    // The screen leaves the step without waiting for the service, so the logout request may arrive
    // later and is waited for.
    EXPECT_TRUE(waitFor([&] { return requestsTo("/api/v0/users/logout") == 1u; }));

    // Again, thirty years back: accepted, stored, and the welcome page comes before the chat.
    step = signInToBirthday();
    ASSERT_TRUE(step);
    screen = step->birthdayChooseViewController();
    // The refused try cleared nothing on the service, so the account still owes its birthday and
    // the step came up again with a new wheel on this month.
    turn(*screen->birthdayPickerView(), yearColumn(*screen), -30);
    EXPECT_EQ(screen->date().year, wheel.current.year - 30);
    // Standard output and error are captured for the length of this submission only, and both are
    // collected before any check can end the test with the capture still on.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    next(*screen);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    // Nothing about the date reaches a log or an event. The year counts as a word of its own: inside
    // an identifier's hexadecimal digits it is chance.
    const auto year = std::to_string(wheel.current.year - 30);
    // Finds the year where no letter or digit touches it. With 1996 as the year, "1996-05" counts,
    // while "a1996f" and "219960" do not. The search goes on one character after each find, so a
    // chance match early in a text does not hide a real one later.
    const auto mentionsYear = [&year](const std::string& text) {
        // The cast matters: isalnum is undefined for negative values, which a plain char can have
        // in UTF-8 text.
        const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
        for (auto at = text.find(year); at != std::string::npos; at = text.find(year, at + 1)) {
            const bool startsWord = at == 0 || !isWordChar(text[at - 1]);
            const bool endsWord = at + year.size() == text.size() || !isWordChar(text[at + year.size()]);
            if (startsWord && endsWord) return true;
        }
        return false;
    };
    EXPECT_FALSE(mentionsYear(err)) << err;
    EXPECT_FALSE(mentionsYear(out)) << out;
    // Goes through all analytics events recorded so far, not just the last one, and looks at both
    // the texts and the whole numbers among their properties.
    for (const auto& entry : RecordedTelemetry::analyticsEvents())
        for (const auto& [key, value] : entry.properties) {
            if (const auto* text = std::get_if<std::string>(&value)) {
                EXPECT_FALSE(mentionsYear(*text)) << entry.name << " " << key << ": " << *text;
            }
            // Durations are numbers too, and one may happen to be the year.
            const bool measure = key.find("time") != std::string::npos ||
                                 key.find("duration") != std::string::npos ||
                                 key.find("elapsed") != std::string::npos || key.ends_with("_ms");
            // A whole number is compared as it is, since it has no surroundings to judge by. Keys
            // that name a time or a duration are left out.
            if (const auto* number = std::get_if<std::int64_t>(&value); number && !measure) {
                EXPECT_NE(*number, wheel.current.year - 30) << entry.name << " " << key;
            }
        }
    ASSERT_EQ(stack(), (std::vector<std::string>{"WelcomeViewController"}));
    // Accepted means changed in two places: in the service's store here and in the signed-in user
    // below.
    EXPECT_EQ(service->store().byId(accountId)->needBirthday, std::optional<bool>(false));
    EXPECT_EQ(AccountManager::shared().accountContext().wrappedValue()->user().needBirthday,
              std::optional<bool>(false));
    const auto welcome = top<WelcomeViewController>();
    tapView(*welcome->startButton());
    // The second tap reaches a button whose page has already been replaced; it must not add
    // another session screen. The pointer held in welcome keeps the page alive for it.
    tapView(*welcome->startButton());
    EXPECT_EQ(stack(), (std::vector<std::string>{"SessionViewController"}));
    // Set by leaving the page, so it does not come up at a later sign-in.
    EXPECT_TRUE(APPKVStorage::shared().appWelcomeShowed());
}

TEST_F(BirthdayFlow, TheServiceRefusesADateThatIsNoBirthdayAndBackSignsOutOnce) {
    storeConsent();
    ASSERT_TRUE(service->store().setNeedBirthday(service->store().byMobile(mobile)->id, true));
    const auto step = signInToBirthday();
    ASSERT_TRUE(step);
    const auto wheel =
        BirthdayChooseViewController::makeWheel(Foundation::Locale::current(), Foundation::Date::now());

    // The service checks too: a month that names no birthday is no answer the step expects.
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    ASSERT_TRUE(context);
    // Starts out as ok, so the empty value expected below can only have come from the call and not
    // from the starting state.
    std::optional<BirthdayChooseViewController::BirthdayChooseResult> outcome{
        BirthdayChooseViewController::BirthdayChooseResult::ok};
    // Month 13 cannot be picked on the wheel, which has twelve, so the step is asked directly. The
    // task refers to locals of this test, which is why it is run to its end before they are used.
    auto submit = Concurrency::spawnOnMainActor([&]() -> Concurrency::Task<void> {
        auto ask = step->submitBirthday(wheel.current.year, 13);
        outcome = co_await std::move(ask);
    });
    ASSERT_TRUE(Concurrency::runUntilFinished(submit));
    settle();
    // No answer means neither accepted nor refused: the user sees a toast and stays on the step,
    // still signed in, and can try again.
    EXPECT_FALSE(outcome);
    EXPECT_NE(lastToast().find("B3"), std::string::npos) << lastToast();
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController", "PasswordLoginViewController",
                                                "LoginViewModel.BirthdayVC"}));

    // The back item leaves the step once: signed out here and on the service, back on the login screen.
    const auto& item = step->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(item && item->customView);
    // Taken out before the first tap, because the second tap is made after the step has left the
    // stack.
    const auto back = item->customView;
    tapView(*back);
    tapView(*back);
    EXPECT_EQ(stack(), (std::vector<std::string>{"LoginViewController"}));
    EXPECT_FALSE(AccountManager::shared().accountContext().wrappedValue());
    // Waits for the first logout request, then checks the exact number. The two quick taps may not
    // sign out twice.
    EXPECT_TRUE(waitFor([&] { return requestsTo("/api/v0/users/logout") >= 1u; }));
    EXPECT_EQ(requestsTo("/api/v0/users/logout"), 1u);
}

TEST_F(BirthdayFlow, OneLineTextsAWheelThatOnlyReportsAndTheDateAsTheWheelStandsAfterThePause) {
    storeConsent();
    ASSERT_TRUE(service->store().setNeedBirthday(service->store().byMobile(mobile)->id, true));
    const auto step = signInToBirthday();
    ASSERT_TRUE(step);
    const auto screen = step->birthdayChooseViewController();
    settle();
    // A second line would make the label about twice as high, so the height alone shows that the
    // text has not wrapped.
    EXPECT_NEAR(screen->titleLabel()->bounds().height(), 33, 0.5) << "the title keeps to one line";
    EXPECT_NEAR(screen->subtitleLabel()->bounds().height(), 21, 0.5) << "the subtitle keeps to one line";
    EXPECT_LE(screen->subtitleLabel()->sizeThatFits({0, 0}).width, screen->subtitleLabel()->bounds().width() + 0.5)
        << "and its text is not cut";

    // Any month of the wheel is taken as it is: a later month of this year too (none in December).
    const auto wheel =
        BirthdayChooseViewController::makeWheel(Foundation::Locale::current(), Foundation::Date::now());
    // The column that yearColumn does not name: 1 when the year comes first, otherwise 0.
    const int monthColumn = wheel.isYearFirst ? 1 : 0;
    // In March this is 9 rows forward to December, and the turn below is 9 rows back. In December
    // both are 0 and the wheel is not touched.
    turn(*screen->birthdayPickerView(), monthColumn, 12 - wheel.current.month);
    EXPECT_EQ(screen->date(), (BirthdayChooseViewController::YearMonth{wheel.current.year, 12}));
    turn(*screen->birthdayPickerView(), monthColumn, wheel.current.month - 12);
    EXPECT_EQ(screen->date(), wheel.current);

    // Next on this month, which the service refuses; the wheel turned thirty years back during the
    // pause is what goes out, and the service accepts it.
    // The pause runs on the clock, so the tap and the drags go in without running the loop.
    tapInWindow(*window, *screen->nextButton(),
                {screen->nextButton()->bounds().midX(), screen->nextButton()->bounds().midY()}, touchTime);
    ASSERT_TRUE(screen->checking());
    auto& picker = *screen->birthdayPickerView();
    // The drags are written out here because turn settles after each one, which runs the loop. The
    // finger goes down this time, towards earlier years: ten drags of three rows make the thirty
    // years.
    const auto column = picker.frameOfComponent(yearColumn(*screen));
    const auto from = picker.convertPointTo({column.midX(), column.midY()}, window.get());
    for (int drag = 0; drag < 10; ++drag) {
        const UIKit::CGPoint to{from.x, from.y + 3 * UIKit::UIPickerView::rowHeight};
        window->sendTouch(2, UIKit::UITouchPhase::began, from, touchTime);
        window->sendTouch(2, UIKit::UITouchPhase::moved, {from.x, (from.y + to.y) / 2}, touchTime + 0.05);
        window->sendTouch(2, UIKit::UITouchPhase::moved, to, touchTime + 0.1);
        window->sendTouch(2, UIKit::UITouchPhase::ended, to, touchTime + 0.15);
        touchTime += 1;
        // Brings the wheel to rest at once, so the next drag starts from a whole row, without the
        // main loop being run.
        UIKit::UIAnimationClock::finishAll();
    }
    EXPECT_EQ(screen->date().year, wheel.current.year - 30);
    EXPECT_EQ(requestsTo("/api/v0/users/set_birthday"), 0u) << "nothing goes out before the pause ends";
    Concurrency::MainActor::advanceTime(std::chrono::milliseconds(600));
    ASSERT_TRUE(waitFor([&] { return stack() == std::vector<std::string>{"WelcomeViewController"}; }));
    EXPECT_FALSE(screen->hasRejectAlert());
    // One request in all, and it was accepted. The month shown when next was tapped would have
    // been refused, so the date was read after the pause.
    EXPECT_EQ(requestsTo("/api/v0/users/set_birthday"), 1u);
    EXPECT_EQ(integerOf(eventsNamed("login_request_result").back(), "is_success"), 1);
}

// Every screen of the flows starts its title its own gap under the navigation bar's bottom edge, and
// the sign-up form, too tall for the room the keyboard leaves, scrolls to its button.
TEST_F(LoginFlows, EachTitleStartsItsGapUnderTheBarAndTheSignUpFormScrollsToItsButton) {
    const auto onScreen = [](const UIKit::UIView& view) { return view.convertRectTo(view.bounds(), nullptr); };
    const auto gapUnderBar = [&](const UIKit::UIView& title) {
        // The layout is settled before measuring, since a screen that was just pushed may not have
        // its final frames yet.
        settle();
        return onScreen(title).minY() - onScreen(*navigation->navigationBar()).maxY();
    };
    storeConsent();
    APPKVStorage::shared().setAppWelcomeShowed(true);
    auto login = showLogin(RegionManager::Region::CN);
    ASSERT_TRUE(optionsShown(login));
    tickAgreement(login);
    tapView(*login->loginButtons()[2]);
    const auto passwordScreen = top<PasswordLoginViewController>();
    ASSERT_TRUE(passwordScreen);
    EXPECT_NEAR(gapUnderBar(*passwordScreen->titleLb()), 36, 0.5) << "password";
    type(*passwordScreen->accountInput()->textField(), mobile);
    tapView(*passwordScreen->forgotButton());
    const auto codeScreen = top<PasscodeVerifyViewController>();
    ASSERT_TRUE(codeScreen);
    EXPECT_NEAR(gapUnderBar(*codeScreen->titleLb()), 36, 0.5) << "code";
    tapView(*codeScreen->passCodeInput()->sendCodeButton());
    type(*codeScreen->passCodeInput()->textView(), codeFor(mobile));
    tapView(*codeScreen->confirmButton());
    ASSERT_TRUE(waitFor([&] { return top<ChangePasswordViewController>() != nullptr; }));
    EXPECT_NEAR(gapUnderBar(*top<ChangePasswordViewController>()->titleLb()), 36, 0.5) << "new password";

    login = showLogin(RegionManager::Region::US);
    ASSERT_TRUE(optionsShown(login));
    tickAgreement(login);
    tapView(*login->loginButtons()[3]);
    const auto screen = top<SignUpViewController>();
    ASSERT_TRUE(screen);
    const UIKit::UILabel* title = nullptr;
    // Walks the views in order and keeps the first match; once title is set, later labels are
    // passed over. It is a std::function so that it can call itself for the subviews.
    std::function<void(const UIKit::UIView&)> find = [&](const UIKit::UIView& view) {
        // The first such label: the button below says the same words.
        if (const auto* label = dynamic_cast<const UIKit::UILabel*>(&view);
            !title && label && label->text() == Foundation::localizedString("signUpTitle"))
            title = label;
        for (const auto& child : view.subviews()) find(*child);
    };
    find(*screen->view());
    ASSERT_TRUE(title);
    EXPECT_NEAR(gapUnderBar(*title), 36, 0.5) << "sign-up";

    // The address field has the keyboard; the form's button lies under it until a finger drags the form up.
    ASSERT_TRUE(UIKit::UIKeyboard::isVisible());
    const auto& form = *screen->scrollView();
    const auto& button = *screen->signUpButton();
    const auto& code = *screen->passcodeInput();
    // The button keeps at least 40 points from the code field even though the form does not fit.
    // The half point is room for rounding.
    EXPECT_GE(onScreen(button).minY() - onScreen(code).maxY(), 40 - 0.5) << "never squeezed";
    // The visible part of the form ends where the keyboard begins, so content below that line is
    // reached by scrolling.
    EXPECT_NEAR(onScreen(form).maxY(), UIKit::UIKeyboard::frame().minY(), 0.5);
    // Checked before the drag, as otherwise the test after it could pass without any scrolling.
    EXPECT_GT(onScreen(button).maxY(), UIKit::UIKeyboard::frame().minY()) << "too little room for the whole form";
    dragUp(*screen->scrollView(), 180);
    EXPECT_LE(onScreen(button).maxY(), UIKit::UIKeyboard::frame().minY() + 0.5) << "above the keyboard";
    EXPECT_GE(onScreen(button).minY() - onScreen(code).maxY(), 40 - 0.5);
    // Asks the window which view a touch at the button's centre would get. That may be a label
    // inside the button, so any descendant counts. A frame above the keyboard alone would not show
    // that nothing else lies over the button.
    const auto at = button.convertPointTo({button.bounds().midX(), button.bounds().midY()}, nullptr);
    const auto hit = window->hitTest(at, nullptr);
    EXPECT_TRUE(hit && hit->isDescendant(button)) << "a finger on the button reaches it";
}

TEST_F(LoginFlows, TheSignUpBarIsOpaqueWhileItShowsAndTheDefaultOneAfter) {
    storeConsent();
    const auto login = showLogin(RegionManager::Region::US);
    settle();
    ASSERT_EQ(login->loginButtons().size(), 4u);
    // Whatever look the bar had before the form, leaving it gives the default one.
    navigation->navigationBar()->setBackgroundColor(UIKit::UIColor::fromHex(0x22C55E));
    tickAgreement(login);
    // Two rounds, as the starting points differ: the first begins with the bar coloured above, the
    // second with the default look that the first has left.
    for (int round = 0; round < 2; ++round) {
        tapView(*login->loginButtons()[3]);
        const auto screen = top<SignUpViewController>();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(navigation->navigationBar()->backgroundColor());
        EXPECT_EQ(*navigation->navigationBar()->backgroundColor(), Palette::backgroundPrimary()) << round;
        // The way back is the screen's own bar item, tapped as a user would, and not a pop made by
        // the test.
        const auto& item = screen->navigationItem().leftBarButtonItem();
        ASSERT_TRUE(item && item->customView);
        tapView(*item->customView);
        ASSERT_EQ(stack(), (std::vector<std::string>{"LoginViewController"}));
        EXPECT_FALSE(navigation->navigationBar()->backgroundColor()) << "the default look, round " << round;
    }
}

TEST(BirthdayWheel, YearsFrom1900ToNowInTheLocalesOrderOpeningOnEveryMonth) {
    const Foundation::Calendar calendar(Foundation::Calendar::Identifier::iso8601);
    for (int month = 1; month <= 12; ++month) {
        // The fifteenth is in the same month in every time zone, so the expected month does not
        // depend on where the test runs.
        const auto now = calendar.date({.year = 2026, .month = month, .day = 15});
        ASSERT_TRUE(now);
        const auto wheel = BirthdayChooseViewController::makeWheel(Foundation::Locale("en_US"), *now);
        EXPECT_EQ(wheel.current, (BirthdayChooseViewController::YearMonth{2026, month}));
        // Both ends count: 1900 to 2026 is 127 years, in rising order.
        ASSERT_EQ(wheel.years.size(), 2026u - 1900u + 1u);
        EXPECT_EQ(wheel.years.front().number, 1900);
        EXPECT_EQ(wheel.years.back().number, 2026);
        ASSERT_EQ(wheel.months.size(), 12u);
    }
    const auto now = calendar.date({.year = 2026, .month = 3, .day = 1});
    const auto english = BirthdayChooseViewController::makeWheel(Foundation::Locale("en_US"), *now);
    EXPECT_FALSE(english.isYearFirst);
    EXPECT_EQ(english.months[0].display, "Jan");
    EXPECT_EQ(english.years.back().display, "2026");
    const auto chinese = BirthdayChooseViewController::makeWheel(Foundation::Locale("zh_CN"), *now);
    EXPECT_TRUE(chinese.isYearFirst);
    // Looks for the digits within the text and leaves open what the locale writes around them.
    EXPECT_NE(chinese.years.back().display.find("2026"), std::string::npos);
}

// The screens as a user sees them, in light, dark and Chinese, with what each must show.
class FlowSnapshots : public LoginFlows {
  protected:
    // Takes each screen in turn, saves its picture under a name with the suffix, and checks
    // colours and text in that picture. The flag selects the colours to expect and does not switch
    // anything: the caller has to set the appearance first.
    void shoot(const std::string& suffix, bool dark) {
        const std::uint32_t page = dark ? 0x0F0F0F : 0xFFFFFF;
        const std::uint32_t blue = dark ? 0x507BF2 : 0x426EFE;
        const auto login = showLogin(RegionManager::Region::US);
        settle();
        const auto vm = login->vm();

        // Pushed directly with made-up input, since this is about how the screen looks and not how
        // it is reached.
        const auto change =
            ChangePasswordViewController::make(vm, CaptchaManagerTypes::Account::mobile(mobile), "123456");
        navigation->pushViewController(change, false);
        snapshot("change-password-" + suffix);
        // Four points from the left edge and 300 down there is nothing but the page itself. The
        // same spot gives the background for the ink counts below.
        EXPECT_TRUE(near(colourAt(*change->view(), {4, 300}), page));
        EXPECT_TRUE(
            near(colourAt(*change->confirmButton(), {20, change->confirmButton()->bounds().midY()}), blue));
        // Enough samples that differ from the page to say the title is drawn and can be told from
        // its background. A title in the page's own colour would give about none.
        EXPECT_GT(inkIn(*change->titleLb(), colourAt(*change->view(), {4, 300})), 20);
        EXPECT_GT(inkIn(*change->subTitleLb(), colourAt(*change->view(), {4, 300})), 20);
        // The width the text asks for is no more than the label has, with one point for rounding,
        // so it is not cut short.
        EXPECT_LE(change->subTitleLb()->intrinsicContentSize().width,
                  change->subTitleLb()->bounds().width() + 1)
            << "the description fits";

        const auto signUp = SignUpViewController::make(vm, &makeCaptcha(RegionManager::Region::US));
        navigation->pushViewController(signUp, false);
        settle();
        // The keyboard is up: the button shows once the form is dragged up to it.
        dragUp(*signUp->scrollView(), 180);
        snapshot("sign-up-" + suffix);
        EXPECT_TRUE(
            near(colourAt(*signUp->signUpButton(), {20, signUp->signUpButton()->bounds().midY()}), blue));
        EXPECT_GE(signUp->signUpButton()->frame().minY() - signUp->passcodeInput()->frame().maxY(), 40);
        // The background is taken from the code field near its corner, as the send button lies on
        // the field and not on the page.
        EXPECT_GT(
            inkIn(*signUp->passcodeInput()->sendCodeButton(), colourAt(*signUp->passcodeInput(), {4, 4})),
            10);
        auto& eye = *signUp->passwordInput1()->visibleChangeButton();
        EXPECT_GT(inkIn(eye, colourAt(*signUp->passwordInput1(), {4, 26})), 10)
            << "the eye shows on the field";

        // The birthday step needs a signed-in account. The user is put together by hand instead of
        // going through the sign-in screens.
        const auto context = AccountManager::shared().login([this] {
            AppModels::User user;
            user.id = "snap";
            // Signed in as the test account, with a token the service issued.
            user.token = service->store().openSession(service->store().byMobile(mobile)->id).value_or("");
            user.needBirthday = true;
            return user;
        }());
        const auto birthday = std::make_shared<LoginViewModel::BirthdayVC>(context, login);
        navigation->pushViewController(birthday, false);
        snapshot("birthday-" + suffix);
        auto& screen = *birthday->birthdayChooseViewController();
        EXPECT_TRUE(near(colourAt(*screen.nextButton(), {20, screen.nextButton()->bounds().midY()}), blue));
        const auto& picker = *screen.birthdayPickerView();
        const auto wheel =
            BirthdayChooseViewController::makeWheel(Foundation::Locale::current(), Foundation::Date::now());
        // Row 0 is the year 1900, so the row number is the year less 1900: 2026 is in row 126.
        const auto selectedYear = picker.labelForRow(wheel.current.year - 1900, wheel.isYearFirst ? 0 : 1);
        ASSERT_TRUE(selectedYear);
        EXPECT_GT(inkIn(*selectedYear, colourAt(*birthday->view(), {4, 300})), 10) << "the year in the band";
        EXPECT_GT(inkIn(*screen.titleLabel(), colourAt(*birthday->view(), {4, 300})), 20);
        // Signed out again before the next screen, so that a following run of shoot starts with no
        // account.
        AccountManager::shared().logout(nullptr);

        auto welcome = std::make_shared<WelcomeViewController>([] {});
        // Replaces the whole stack, as the page has no screen to go back to. That the bar is
        // hidden is checked below.
        navigation->setViewControllers({welcome}, false);
        snapshot("welcome-" + suffix);
        EXPECT_TRUE(navigation->isNavigationBarHidden());
        EXPECT_TRUE(
            near(colourAt(*welcome->startButton(), {20, welcome->startButton()->bounds().midY()}), blue));
        EXPECT_GT(inkIn(*welcome->imageView(), colourAt(*welcome->view(), {4, 300})), 20) << "the brand mark";
        EXPECT_TRUE(near(colourAt(*welcome->view(), {4, 300}), page));
        const auto& items = welcome->stack()->stackSubviews();
        for (const auto& item : items) {
            if (const auto label = std::dynamic_pointer_cast<UIKit::UILabel>(item)) {
                // A label with less height than its text needs would be cut; the 1 allows for
                // rounding. Views in the stack that are not labels are passed over.
                EXPECT_GE(label->bounds().height() + 1, label->intrinsicContentSize().height)
                    << "never squeezed";
                EXPECT_GT(inkIn(*label, colourAt(*welcome->view(), {4, 300})), 10) << label->text();
            }
        }
    }
};

// The three runs follow one another in one test and share its window, so the appearance set before
// one run holds until it is changed.
TEST_F(FlowSnapshots, LightDarkAndChinese) {
    shoot("light", false);
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::dark;
    // Setting the style is one step and telling the application of it is another. The call comes
    // before shoot, so the screens are drawn in the new colours.
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
    shoot("dark", true);
    // Back to light before the Chinese run, which is checked against the light colours.
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::light;
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
    // Set before the screens are made, so their texts and the order of the wheel's columns follow
    // it. In this run the years are in column 0, which the lookup of the selected year takes into
    // account.
    Foundation::Locale::setCurrent(Foundation::Locale("zh_CN"));
    shoot("chinese", false);
}

}  // namespace LoginFlowScreensTests
