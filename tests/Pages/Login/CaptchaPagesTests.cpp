// Both captchas as the captcha host's pages in the headless browser, started from the login screens'
// own buttons: a pass signs in or sends the code with a token the service takes once; a wrong slider
// answer leaves the puzzle up; an expired challenge, a page that never comes up and a closed window
// each end the wait once, with the toast of each. The slider's window: its buttons, its hosts by
// region, the option object its page gets, the page's error code carried into a cancel, and the
// fades of both windows.
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "platform/webkit/WKWebView.hpp"
#include "platform/webkit/detail/Browser.hpp"
#include "src/Pages/Login/Captcha/HCaptchaWindow.hpp"
#include "src/Pages/Login/Captcha/HCaptchaWindowViewController.hpp"
#include "src/Pages/Login/PasscodeVerifyViewController.hpp"
#include "src/Views/UIKit/VTLoadingToastView.hpp"
#include "src/Pages/Login/Views/AccountInputView.hpp"
#include "src/Pages/Login/Views/PassCodeInputView.hpp"
#include "src/events/RecordedTelemetry.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "tests/Pages/Login/ProviderFixture.hpp"
#include "tools/local-service/CaptchaService.hpp"

#include <boost/json.hpp>

namespace CaptchaPagesTests {

using namespace std::chrono_literals;

// Runs the app's captcha code against a local captcha host whose pages load in a headless browser.
// A test starts a captcha, waits for the page with waitForElement(), and then touches it in window
// points or talks to it through script(). The outcome is read from the task's result, the toasts,
// the recorded events and the requests the servers saw. Two clocks are in the test's hands:
// captchaNow ages the host's challenges, and the main actor's manual time drives the app's own
// time limits.
class CaptchaPages : public ProviderFixture {
  protected:
    void SetUp() override {
        ProviderFixture::SetUp();
        storeConsent();
        APPKVStorage::shared().setAppWelcomeShowed(true);
        LocalService::CaptchaService::Options options;
        // The host asks this clock for the time, so a test ages a challenge by moving captchaNow
        // instead of waiting.
        options.clock = [this] { return captchaNow.load(); };
        host = LocalService::CaptchaService::make(outside, options);
        // Holds a bare pointer to the host. TearDown therefore clears captchaTokens and runs the
        // base teardown before it releases the host.
        const auto use = [host = host.get()](const std::string& answer) { return host->useToken(answer); };
        captchaTokens = use;
        LocalService::ProviderSignInService::Options providerOptions;
        providerOptions.captchaPassed = [use](const std::string& token, const std::string& rid) {
            // Either answer will do, the widget's token or the slider's rid. Asking the host uses
            // an answer up, so empty ones are not asked about, and once the token passes the rid
            // is left unspent.
            return (!token.empty() && use(token)) || (!rid.empty() && use(rid));
        };
        providerSignIn = LocalService::ProviderSignInService::make(server, *service, *appleProvider,
                                                                   *googleProvider, providerOptions);
        auto& settings = Foundation::Settings::shared();
        // Both captchas are pointed at the same local host, with the site key and organization
        // that this host was made with; another key would be refused as unknown.
        settings.set(std::string(HCaptchaManager::hostSetting), outside.baseUrl());
        settings.set(std::string(HCaptchaManager::siteKeySetting), options.siteKey);
        settings.set(std::string(CaptchaManager::shumeiHostSetting), outside.baseUrl());
        settings.set(std::string(CaptchaManager::shumeiOrganizationSetting), options.organization);
        // The app's own captchas, not the recording ones the other sign-in tests use.
        Vendor::CaptchaClient::setShared(nullptr);
        Vendor::HCaptcha::setFactory(nullptr);
        // Counts such as "one hcaptcha_error" hold because recording starts empty here, after the
        // set-up has done its part.
        RecordedTelemetry::clear();
        // The captchas' and the web views' time limits pass only where a test moves the clock: a
        // loaded machine's slow page never decides a case.
        Concurrency::MainActor::setManualTime(true);
    }
    // The recorded analytics events of that name, each as its properties.
    std::vector<VTEvent::PropertyMap> events(const std::string& name) {
        std::vector<VTEvent::PropertyMap> found;
        for (const auto& entry : RecordedTelemetry::analyticsEvents())
            if (entry.name == name) found.push_back(entry.properties);
        return found;
    }
    // The page names in the order they were shown. Tests count a name here to prove that a captcha
    // was reported once, or that a refused one was not reported at all.
    std::vector<std::string> pagesShown() {
        std::vector<std::string> pages;
        for (const auto& properties : events("page_show"))
            if (const auto* page = std::get_if<std::string>(&properties.at("page_name")))
                pages.push_back(*page);
        return pages;
    }
    void TearDown() override {
        auto& settings = Foundation::Settings::shared();
        // These settings are shared by the whole process, so they are taken back here; otherwise a
        // later test would look for a host that has gone.
        for (const auto key : {HCaptchaManager::hostSetting, HCaptchaManager::siteKeySetting,
                               CaptchaManager::shumeiHostSetting, CaptchaManager::shumeiOrganizationSetting})
            settings.set(std::string(key), std::nullopt);
        Concurrency::MainActor::setManualTime(false);
        // Order matters: the token check and the base fixture's services go first, since they may
        // still call into the host, and the host goes last.
        captchaTokens = nullptr;
        ProviderFixture::TearDown();
        host.reset();
    }

    // The captcha's window over the app, while one is shown.
    UIKit::UIWindow* captchaWindow() const {
        // Asks for a web view as well as the alert level. A widget window that is fading out has
        // already lost its web view, so this no longer finds it; widgetWindow() does, because it
        // goes by type.
        for (auto* w : scene->windowsByLevel())
            if (w->windowLevel == UIKit::UIWindowLevelAlert && find<WebKit::WKWebView>(*w)) return w;
        return nullptr;
    }
    // The international captcha's window, with or without its widget.
    HCaptchaWindow* widgetWindow() const {
        for (auto* w : scene->windowsByLevel())
            if (auto* window = dynamic_cast<HCaptchaWindow*>(w)) return window;
        return nullptr;
    }
    template <class T>
    static T* find(UIKit::UIView& view) {
        // Depth first, the view itself before its children, so the first match in subview order
        // wins; nullptr when there is none.
        if (auto* match = dynamic_cast<T*>(&view)) return match;
        for (const auto& child : view.subviews())
            if (auto* match = find<T>(*child)) return match;
        return nullptr;
    }
    // Needs a captcha window on screen, as neither pointer is checked. Call it after
    // waitForElement() has succeeded or captchaWindow() has been asserted.
    WebKit::WKWebView& page() { return *find<WebKit::WKWebView>(*captchaWindow()); }
    // The card's button of that label.
    UIKit::UIButton* button(const std::string& label) {
        // A std::function and not a plain lambda, because the search calls itself by name for the
        // child views.
        std::function<UIKit::UIButton*(UIKit::UIView&)> search = [&](UIKit::UIView& view) -> UIKit::UIButton* {
            if (auto* b = dynamic_cast<UIKit::UIButton*>(&view); b && b->accessibilityLabel == label) return b;
            for (const auto& child : view.subviews())
                if (auto* match = search(*child)) return match;
            return nullptr;
        };
        return captchaWindow() ? search(*captchaWindow()) : nullptr;
    }
    void tapButton(const std::string& label) {
        // A missing button fails the test here, but the assertion leaves just this helper; the
        // calling test carries on with its next line.
        auto* b = button(label);
        ASSERT_TRUE(b) << label;
        tapInWindow(*captchaWindow(), *b, {b->bounds().midX(), b->bounds().midY()}, touchTime);
    }
    using RidResult = std::expected<std::string, CaptchaManager::CaptchaError>;
    // Nothing when the error is not the slider's, so a comparison with a kind also proves where
    // the error came from.
    static std::optional<Vendor::CaptchaClient::Failure::Kind> sliderFailure(const CaptchaManager::CaptchaError& error) {
        const auto* slider = std::get_if<CaptchaManager::CaptchaError::Shumei>(&error.value);
        if (!slider) return std::nullopt;
        return slider->error.kind;
    }
    // The slider as its callers ask for it.
    Concurrency::TaskHandle<RidResult> startRequestRid(CaptchaManager& manager) {
        return Concurrency::spawnOnMainActor([&manager] { return manager.requestRid(); });
    }
    // Two layers: the outer optional is empty when the task did not finish, and the inner value is
    // the captcha's own token or error. Tests therefore assert the result first and look inside it
    // second.
    std::optional<RidResult> resultOf(const Concurrency::TaskHandle<RidResult>& handle) {
        if (!Concurrency::runUntilFinished(handle) || !handle.result()) return std::nullopt;
        return *handle.result();
    }
    // What the page was handed as its option object, once it has it.
    std::optional<boost::json::value> pageOptions() {
        // The limit is measured on the real clock, as the main actor's time is manual here and
        // would not run out by itself. Between two looks the main actor gets a turn, so that the
        // page and the app can go on talking.
        for (const auto end = std::chrono::steady_clock::now() + 90s; std::chrono::steady_clock::now() < end;) {
            // An option object that is not there yet comes back as null, which is no object, so
            // the loop looks again.
            const auto options = script("return globalThis.captchaOptions ?? null");
            if (options && options->is_object()) return options;
            Concurrency::MainActor::runFor(50ms);
        }
        return std::nullopt;
    }

    // Runs the text as a function body in the page, so a value comes back only through "return".
    // Nothing is returned when the call does not finish, when the script fails and when it gives
    // no value; callers that poll treat these alike and try again.
    std::optional<boost::json::value> script(const std::string& body) {
        // The shared pointer keeps the web view alive while the call runs. That matters for
        // scripts like the one posting 'close', which take the captcha's window away during their
        // own call.
        auto handle = Concurrency::spawnOnMainActor(
            [view = std::static_pointer_cast<WebKit::WKWebView>(page().shared_from_this()), body] {
                return view->callAsyncJavaScript(body);
            });
        if (!Concurrency::runUntilFinished(handle)) return std::nullopt;
        const auto& result = *handle.result();
        if (!result || !result->has_value()) return std::nullopt;
        return (*result)->value();
    }
    // Waits until the page shows the element; false when it never does.
    bool waitForElement(const std::string& id) {
        for (const auto end = std::chrono::steady_clock::now() + 90s; std::chrono::steady_clock::now() < end;) {
            // The window may not be up yet, and script() reaches through it without a check, so
            // each round looks for it first.
            if (captchaWindow()) {
                const auto shown = script("return !!document.getElementById('" + id + "')");
                if (shown && shown->is_bool() && shown->as_bool()) return true;
            }
            Concurrency::MainActor::runFor(100ms);
        }
        return false;
    }
    // The centre of a page element, in the web view's points.
    UIKit::CGPoint centreOf(const std::string& id) {
        const auto value =
            script("const r = document.getElementById('" + id +
                   "').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]");
        if (!value || !value->is_array()) return {};
        // A page coordinate may arrive as a whole number or a fraction; to_number takes both,
        // where as_double would throw on a whole one.
        return {value->as_array()[0].to_number<double>(), value->as_array()[1].to_number<double>()};
    }
    // A finger on the slider's handle, moved to x on the page, then lifted.
    void drag(double toX) {
        auto* w = captchaWindow();
        auto& view = page();
        // The page's coordinates are those of the web view, while touches are sent in the
        // window's, so both ends are converted. The height stays that of the handle, which makes
        // the drag a level one.
        const auto from = view.convertPointTo(centreOf("handle"), w);
        const auto to = view.convertPointTo(UIKit::CGPoint{toX, centreOf("handle").y}, w);
        w->sendTouch(1, UIKit::UITouchPhase::began, from, touchTime);
        w->sendTouch(1, UIKit::UITouchPhase::moved, {(from.x + to.x) / 2, from.y}, touchTime + 0.05);
        w->sendTouch(1, UIKit::UITouchPhase::moved, to, touchTime + 0.1);
        w->sendTouch(1, UIKit::UITouchPhase::ended, to, touchTime + 0.15);
        // Moves the clock past this gesture, so that the next one starts later than this one
        // ended.
        touchTime += 1;
    }
    // A person taps the box once the challenge shows: until the app hears that it opened, the page is
    // behind the loading card and a tap there lands on the mask, which closes the challenge.
    void tapCheckbox() {
        const auto centre = centreOf("check");
        ASSERT_TRUE(waitFor([&] {
            auto* w = captchaWindow();
            if (!w) return false;
            // The hit test asks who would get the tap. While the loading card is up the container
            // takes no touches, so the hit lies outside the page; once it lies inside, the box can
            // be tapped. The window is looked up again in each round because it may go while
            // waiting.
            const auto hit = w->hitTest(page().convertPointTo(centre, w), nullptr);
            return hit && hit->isDescendant(page());
        })) << "the box never took taps";
        tapInWindow(*captchaWindow(), page(), centre, touchTime);
    }
    std::shared_ptr<VTButton> googleButton(const std::shared_ptr<LoginViewController>& login) {
        for (const auto& b : login->loginButtons())
            if (b->accessibilityLabel == Foundation::localizedString("googleLoginButton")) return b;
        return nullptr;
    }
    // The login screen outside mainland China with its terms ticked and Google sign-in started.
    std::shared_ptr<LoginViewController> startGoogleSignIn() {
        makeCaptcha(RegionManager::Region::US);
        auto login = showLogin(RegionManager::Region::US);
        EXPECT_TRUE(optionsShown(login));
        tickAgreement(login);
        const auto google = googleButton(login);
        EXPECT_TRUE(google);
        // The expectation above does not stop the helper, so a missing button has to be skipped
        // here and not dereferenced.
        if (google) tapView(*google);
        return login;
    }
    // The captcha token in the latest Google sign-in request, or an empty string when none was
    // sent.
    std::string sentToken() {
        const auto requests = server.requestsTo("/api/v0/users/oauth/google/login");
        if (requests.empty()) return {};
        const auto body = boost::json::parse(requests.back().body).as_object();
        return std::string(body.at("hcaptcha_token").as_string());
    }

    // Atomic, so that the host's clock can read it on whichever thread it runs while a test
    // changes it.
    std::atomic<double> captchaNow{5000};
    std::unique_ptr<LocalService::CaptchaService> host;
};

// The whole way of a pass: tapping Google opens the widget, its token closes the window, the
// account sheet follows, and the sign-in request carries the token to the service, which spends
// it.
TEST_F(CaptchaPages, TheWidgetsPassSignsInWithGoogleAndItsTokenIsTakenOnce) {
    const auto login = startGoogleSignIn();
    ASSERT_TRUE(waitForElement("check"));
    const auto widget = outside.requestsTo("/captcha/widget");
    ASSERT_EQ(widget.size(), 1u);
    EXPECT_NE(widget[0].query.find("lang=en"), std::string::npos) << widget[0].query;
    tapCheckbox();
    const auto sheet = waitForSheet(login);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(captchaWindow()) << "the captcha's window goes once it has its answer";
    choose(sheet, "cy@gmail.example");
    ASSERT_TRUE(waitFor([&] { return onBirthdayStep(); })) << "signed in, a new account owes its birthday";
    const auto token = sentToken();
    EXPECT_EQ(token.size(), 48u) << "a token the captcha host issued";
    // useToken spends what it accepts, so false here shows that the service had already asked
    // about this very token.
    EXPECT_FALSE(host->useToken(token)) << "the sign-in used it up";
    EXPECT_TRUE(toastTexts().empty());
    // One event with no properties: the inner braces are an empty property map, not an empty list.
    EXPECT_EQ(events("hcaptcha_token_resolved"), std::vector<VTEvent::PropertyMap>{{}}) << "no token in it";
    EXPECT_TRUE(events("hcaptcha_error").empty());
    const auto pages = pagesShown();
    EXPECT_EQ(std::count(pages.begin(), pages.end(), "hcaptcha"), 1);

    // The same token again, with a code request as the send button makes it: refused.
    run([&]() -> Concurrency::Task<bool> {
        // The token goes in the third argument, the international captcha's place, and the
        // slider's place stays empty. The account is one that has had no code, so the spent token
        // is what gets it refused.
        auto send = captcha->sendCode(CaptchaManager::Account::email("ada@example.com"), "", token,
                                      CaptchaManagerTypes::PassCodeScenario::login, std::nullopt);
        co_await std::move(send);
        co_return true;
    });
    settle();
    EXPECT_EQ(lastToast(), Foundation::localizedString("exectionEnvironmentExecptionToast"));
    EXPECT_FALSE(service->lastCode("ada@example.com"));
}

// Outside mainland China a captcha without a token does not stop Google sign-in: the sheet that
// follows shows that the wait has ended.
TEST_F(CaptchaPages, ClosingTheWindowEndsTheWaitWithNothingShownAndAnotherChallengeCanFollow) {
    const auto login = startGoogleSignIn();
    ASSERT_TRUE(waitForElement("check"));
    // A tap beside the challenge, on the dimmed screen: the page closes it.
    auto* shown = captchaWindow();
    tapInWindow(*shown, *shown, {20, 40}, touchTime);
    auto sheet = waitForSheet(login);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(captchaWindow());
    EXPECT_TRUE(toastTexts().empty());
    // Closing is not an answer, so the host was not asked to check one.
    EXPECT_TRUE(outside.requestsTo("/captcha/verify").empty());
    EXPECT_TRUE(events("hcaptcha_error").empty()) << "a closed challenge sends no error";
    choose(sheet, "Cancel");
    // The first sign-in is left to finish before the button is tapped again, so that what follows
    // is a run of its own.
    ASSERT_TRUE(waitFor([&] { return !login->vm()->isGoogleLogingin.wrappedValue(); }));

    // Again, closed on the mask while the page is still coming this time.
    host->setNeverLoad(true);
    tapView(*googleButton(login));
    // The server's list keeps growing through the test: the first challenge made one request, so
    // the second shows as a count of two.
    ASSERT_TRUE(waitFor([&] { return outside.requestsTo("/captcha/widget").size() == 2; }));
    ASSERT_TRUE(captchaWindow());
    tapInWindow(*captchaWindow(), *captchaWindow(), {20, 40}, touchTime);
    sheet = waitForSheet(login);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(captchaWindow());
    EXPECT_TRUE(toastTexts().empty());
    EXPECT_TRUE(events("hcaptcha_error").empty());
    host->setNeverLoad(false);
    choose(sheet, "Cancel");
    // Both sheets were cancelled, so no sign-in reached the service in either round.
    EXPECT_TRUE(server.requestsTo("/api/v0/users/oauth/google/login").empty());
}

TEST_F(CaptchaPages, AChallengeThatGrewOldShowsTheTimeOutToast) {
    const auto login = startGoogleSignIn();
    ASSERT_TRUE(waitForElement("check"));
    // The challenge was issued while the host's clock stood at 5000. Moving it to 5121 before the
    // tap makes the host see an answer to a challenge that has lapsed.
    captchaNow = captchaNow + 121;
    tapCheckbox();
    const auto sheet = waitForSheet(login);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(toastTexts(),
              std::vector<std::string>{Foundation::localizedString("hcaptchaSessionTimeoutToast")});
    EXPECT_FALSE(captchaWindow());
    const auto errors = events("hcaptcha_error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(std::get<std::string>(errors[0].at("hcaptcha_error_type")), "sessionTimeout");
    // The lapse is reported as an error and not as a token as well; a wait has one outcome.
    EXPECT_TRUE(events("hcaptcha_token_resolved").empty());
    choose(sheet, "Cancel");
}

TEST_F(CaptchaPages, APageThatNeverComesUpTimesOutOnce) {
    host->setNeverLoad(true);
    Concurrency::MainActor::setManualTime(true);
    const auto login = startGoogleSignIn();
    ASSERT_TRUE(waitFor([&] { return !outside.requestsTo("/captcha/widget").empty(); }));
    ASSERT_TRUE(captchaWindow());
    // The limit is closed in from both sides: after 14 seconds the window still waits, and 2 more,
    // 16 in all, end it. No real time passes, as the clock is manual.
    Concurrency::MainActor::advanceTime(14s);
    settle();
    EXPECT_TRUE(captchaWindow()) << "still waiting for the page";
    EXPECT_FALSE(login->presentedViewController());
    Concurrency::MainActor::advanceTime(2s);
    const auto sheet = waitForSheet(login);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(captchaWindow());
    EXPECT_EQ(toastTexts(),
              std::vector<std::string>{Foundation::localizedString("hcaptchaHtmlLoadErrorToast")});
    // Well past the limit, a timer left running would show up as a second toast.
    Concurrency::MainActor::advanceTime(60s);
    settle();
    EXPECT_EQ(toastTexts().size(), 1u) << "the wait ended once";
    host->setNeverLoad(false);
    choose(sheet, "Cancel");
}

TEST_F(CaptchaPages, AHostThatIsNotHttpsIsRefusedBeforeAnythingIsFetched) {
    // The same server and port under a plain http address, so the scheme is what gets it refused.
    Foundation::Settings::shared().set(std::string(HCaptchaManager::hostSetting),
                                       "http://127.0.0.1:" + std::to_string(outside.port()));
    const auto login = startGoogleSignIn();
    const auto sheet = waitForSheet(login);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(captchaWindow());
    const Vendor::HCaptcha::Error error{Vendor::HCaptcha::Error::Kind::baseURLNotFound};
    // This error has no toast of its own; its description is put into the general one.
    EXPECT_EQ(lastToast(), LocalizedFormat::hcaptchaUnexpectedToast(error.description()));
    const auto errors = events("hcaptcha_error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(std::get<std::string>(errors[0].at("hcaptcha_error_type")), "baseURLNotFound");
    EXPECT_TRUE(outside.requestsTo("/captcha/widget").empty());
    choose(sheet, "Cancel");
}

// Starts from the code screen's send button. The captcha's answer decides whether a code request
// goes out: none after the wrong drag, exactly one after the right one.
TEST_F(CaptchaPages, TheSliderKeepsAWrongAnswerUpThenItsPassSendsTheCode) {
    const auto login = showLogin(RegionManager::Region::CN);
    settle();
    auto screen = PasscodeVerifyViewController::make(login->vm(), PasscodeVerifyTypes::Login{},
                                                     RegionManager::Region::CN,
                                                     &makeCaptcha(RegionManager::Region::CN));
    navigation->pushViewController(screen, false);
    settle();
    // The field takes the keyboard before the number is typed, as it would under a person's
    // finger.
    screen->accountInput()->textField()->becomeFirstResponder();
    screen->accountInput()->textField()->insertText(mobile);
    tapView(*screen->passCodeInput()->sendCodeButton());
    ASSERT_TRUE(waitForElement("handle"));
    const auto slider = outside.requestsTo("/captcha/slider");
    ASSERT_EQ(slider.size(), 1u);
    EXPECT_NE(slider[0].query.find("organization="), std::string::npos);
    EXPECT_NE(slider[0].query.find("&mode=5"), std::string::npos) << "the default puzzle mode";
    {
        const auto pages = pagesShown();
        EXPECT_EQ(std::count(pages.begin(), pages.end(), "shumei_captcha"), 1);
        EXPECT_EQ(std::count(pages.begin(), pages.end(), "hcaptcha"), 0);
    }

    // What the person sees: the dimmed app, the white card, and the page's blue handle in it.
    ASSERT_TRUE(waitFor([&] { return page().layer()->contents && !page().isUpdatingDisplay(); }));
    snapshot("captcha-slider");
    const auto colourAt = [&](UIKit::UIView& view, UIKit::CGPoint point) {
        const auto at = view.convertPointTo(point, captchaWindow());
        // The snapshot has two pixels to a point, so the window point (10, 10) is read at pixel
        // (20, 20).
        return lastImage->pixelColor(static_cast<int>(at.x * 2), static_cast<int>(at.y * 2));
    };
    const auto dimmed = colourAt(*captchaWindow(), {10, 10});
    EXPECT_LT(dimmed.red, 0.8) << "the mask dims the screen";
    const auto card = colourAt(page(), {4, 4});
    EXPECT_GT(card.red, 0.95) << "the card is white";
    // The first button found depth first is the close button; TheSlidersCardLaysOutItsButtons
    // looks both buttons up by label instead.
    auto* close = find<UIKit::UIButton>(*captchaWindow());
    ASSERT_TRUE(close);
    const auto cross = colourAt(*close, {close->bounds().midX(), close->bounds().midY()});
    EXPECT_LT(cross.red, 0.8) << "the close button's cross shows on the card";
    const auto handle = colourAt(page(), centreOf("handle"));
    EXPECT_GT(handle.blue, 0.85);
    EXPECT_LT(handle.red, 0.4) << "the page's handle shows in the card";

    const auto track = centreOf("track");
    // Well short of the middle of the track: with the track's centre at x 150 the handle would be
    // dropped at 45.
    drag(track.x * 0.3);
    ASSERT_TRUE(waitFor([&] {
        const auto state = script("return document.getElementById('track').className");
        return state && state->is_string() && state->as_string() == "wrong";
    }));
    EXPECT_TRUE(captchaWindow()) << "a wrong answer leaves the puzzle up";
    // The wrong answer did go to the captcha host, but nothing went to the sign-in service.
    EXPECT_EQ(outside.requestsTo("/captcha/verify").size(), 1u);
    EXPECT_EQ(requestsTo("/api/v0/users/create_sms_verification_code"), 0u);

    // The target is read from the page after the wrong try, so the drag goes to where it is now.
    drag(centreOf("target").x);
    // The service makes the code before it answers: the screen's toast tells the answer came back.
    ASSERT_TRUE(waitFor([&] { return service->lastCode(mobile).has_value() && !lastToast().empty(); }));
    EXPECT_FALSE(captchaWindow());
    EXPECT_EQ(lastToast(), Foundation::localizedString("sendCodeOkToast"));
    EXPECT_EQ(requestsTo("/api/v0/users/create_sms_verification_code"), 1u);
}

// An error from the slider's page is remembered, not acted on: the captcha stays up, and the code
// is handed over when the user closes it.
TEST_F(CaptchaPages, TheSlidersLastErrorCodeGoesWithALaterCancel) {
    struct Case {
        std::optional<int> pageError;
        bool closeButton;  // else the page's own close
    };
    // The order counts. The case without a code follows the one with 1902, so it also proves that
    // a code does not carry over to the next captcha. The last case closes from inside the page
    // instead of with the button.
    for (const auto& c : {Case{1902, true}, Case{std::nullopt, true}, Case{7, false}}) {
        SCOPED_TRACE(c.pageError ? *c.pageError : -1);
        host->setSliderErrorCode(c.pageError);
        auto& manager = makeCaptcha(RegionManager::Region::CN);
        const auto pending = startRequestRid(manager);
        ASSERT_TRUE(waitForElement("handle"));
        ASSERT_TRUE(pageOptions()) << "the page is up and has talked to the app";
        settle();
        EXPECT_TRUE(captchaWindow()) << "an error does not end the captcha";
        EXPECT_FALSE(pending.isFinished());
        if (c.closeButton)
            tapButton("Close");
        else
            script("post({ event: 'close' })");
        const auto result = resultOf(pending);
        ASSERT_TRUE(result);
        ASSERT_FALSE(*result);
        // The whole error is compared, so the three cases expect a cancel with 1902, a cancel
        // without a code and a cancel with 7.
        EXPECT_EQ(result->error(),
                  (CaptchaManager::CaptchaError{CaptchaManager::CaptchaError::Shumei{
                      {Vendor::CaptchaClient::Failure::Kind::cancelled, c.pageError}}}));
        // Lets the closed window go before the next case, since a captcha asked for while an older
        // window is still there is refused as a duplicate.
        settle();
        EXPECT_FALSE(captchaWindow());
    }
    host->setSliderErrorCode(std::nullopt);
}

TEST_F(CaptchaPages, TheSlidersHostsFollowTheRegion) {
    // The Asia-Pacific group's host and everyone else's, each a captcha host of its own.
    LocalService::Server asiaPacific{LocalService::Server::Options{outsideIdentity, 0}};
    LocalService::Server global{LocalService::Server::Options{outsideIdentity, 0}};
    const auto asiaPacificHost = LocalService::CaptchaService::make(asiaPacific, {});
    const auto globalHost = LocalService::CaptchaService::make(global, {});
    auto& settings = Foundation::Settings::shared();
    // A region outside mainland China has two addresses, the host and the CDN host. The CDN ones
    // are made-up names that are looked for in the page's options.
    settings.set(std::string(CaptchaManager::shumeiSgHostSetting), asiaPacific.baseUrl());
    settings.set(std::string(CaptchaManager::shumeiSgCdnHostSetting), "https://static-sg.test");
    settings.set(std::string(CaptchaManager::shumeiGlobalHostSetting), global.baseUrl());
    settings.set(std::string(CaptchaManager::shumeiGlobalCdnHostSetting), "https://static-global.test");
    struct Case {
        RegionManager::Region region;
        LocalService::Server* server;
        const char* cdnHost;  // nothing: neither host is given to the page
    };
    // JP stands for the Asia-Pacific group and US for the rest. CN is served by the fixture's own
    // host, and its page is given neither address.
    const Case cases[] = {
        {RegionManager::Region::JP, &asiaPacific, "https://static-sg.test"},
        {RegionManager::Region::US, &global, "https://static-global.test"},
        {RegionManager::Region::CN, &outside, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cdnHost ? c.cdnHost : "CN");
        // Taken before each case, because the servers' lists are not emptied. The differences
        // below must be 1 for the expected server and 0 for the other two.
        const auto before = std::make_tuple(outside.requestsTo("/captcha/slider").size(),
                                            asiaPacific.requestsTo("/captcha/slider").size(),
                                            global.requestsTo("/captcha/slider").size());
        const auto pending = startRequestRid(makeCaptcha(c.region, false));
        ASSERT_TRUE(waitForElement("handle"));
        const auto after = std::make_tuple(outside.requestsTo("/captcha/slider").size(),
                                           asiaPacific.requestsTo("/captcha/slider").size(),
                                           global.requestsTo("/captcha/slider").size());
        EXPECT_EQ(std::get<0>(after) - std::get<0>(before), c.server == &outside ? 1u : 0u);
        EXPECT_EQ(std::get<1>(after) - std::get<1>(before), c.server == &asiaPacific ? 1u : 0u);
        EXPECT_EQ(std::get<2>(after) - std::get<2>(before), c.server == &global ? 1u : 0u);
        const auto options = pageOptions();
        ASSERT_TRUE(options);
        const auto& object = options->as_object();
        if (c.cdnHost) {
            EXPECT_EQ(object.at("cdnHost"), boost::json::value(c.cdnHost));
            EXPECT_EQ(object.at("host"), boost::json::value(c.server->baseUrl()));
        } else {
            EXPECT_FALSE(object.contains("cdnHost"));
            EXPECT_FALSE(object.contains("host"));
        }
        // The captcha is closed and its result awaited before the next region is tried, as two
        // windows cannot be up at once.
        tapButton("Close");
        ASSERT_TRUE(resultOf(pending));
        settle();
    }

    // A region host that is not https: nothing is fetched from anywhere.
    settings.set(std::string(CaptchaManager::shumeiSgCdnHostSetting),
                 "http://127.0.0.1:" + std::to_string(asiaPacific.port()));
    // Just the CDN address has become plain http; the region's main host is still https. One unfit
    // address is enough to refuse the captcha.
    const auto fetched = asiaPacific.requestsTo("/captcha/slider").size();
    const auto refused = resultOf(startRequestRid(makeCaptcha(RegionManager::Region::JP, false)));
    ASSERT_TRUE(refused);
    ASSERT_FALSE(*refused);
    // Reported as failed and not as cancelled, since no user closed anything.
    EXPECT_EQ(sliderFailure(refused->error()), Vendor::CaptchaClient::Failure::Kind::failed);
    EXPECT_FALSE(captchaWindow());
    EXPECT_EQ(asiaPacific.requestsTo("/captcha/slider").size(), fetched);
    for (const auto key : {CaptchaManager::shumeiSgHostSetting, CaptchaManager::shumeiSgCdnHostSetting,
                           CaptchaManager::shumeiGlobalHostSetting, CaptchaManager::shumeiGlobalCdnHostSetting})
        settings.set(std::string(key), std::nullopt);
}

TEST_F(CaptchaPages, TheSliderPageGetsTheOptionObject) {
    // Set before the captcha is asked for, as the language in the options comes from the current
    // locale: ja_JP gives "jp".
    Foundation::Locale::setCurrent(Foundation::Locale("ja_JP"));
    // Just the main host is pointed at the local server. The CDN setting stays empty, so the
    // expected object below has the address the app uses by default.
    Foundation::Settings::shared().set(std::string(CaptchaManager::shumeiSgHostSetting), outside.baseUrl());
    const auto pending = startRequestRid(makeCaptcha(RegionManager::Region::JP, false));
    ASSERT_TRUE(waitForElement("handle"));
    const auto options = pageOptions();
    ASSERT_TRUE(options);
    const auto expected = boost::json::parse(R"({
        "organization": "Kq7TwdNr3LhYeG2vJc5M", "appId": "default", "mode": 5,
        "extOption": {"lang": "jp", "style": {
            "customFont": {"name": "Walsheim", "url": "https://castatic.example.com/fonts/walsheim-bold.ttf"},
            "withTitle": false, "fontFamily": "Arial", "fontWeight": 600, "headerTitle": "",
            "hideRefreshOnImage": true,
            "slideBar": {"border": "1px solid #3C82F6", "color": "#929292", "successColor": "#929292",
                "showTipWhenMove": false,
                "process": {"border": "#FFFFFF", "background": "#E2F3F4", "successBackground": "#E2F3F4",
                            "failBackground": "#F3E7E9"},
                "button": {"boxShadow": "none", "color": "#FFFFFF", "background": "#3C82F6",
                           "successBackground": "#3C82F6", "failBackground": "#3C82F6"}}}},
        "cdnHost": "https://castatic-sg.example.com"})");
    auto received = options->as_object();
    // The local server's address depends on its port, so it is checked by itself and taken out
    // before the rest is compared as a whole.
    EXPECT_EQ(received.at("host"), boost::json::value(outside.baseUrl()));
    received.erase("host");
    EXPECT_EQ(boost::json::value(received), expected) << boost::json::serialize(received);
    // The page put them to use: its language and its slide bar's colours.
    const auto look = script(
        "const t = getComputedStyle(document.getElementById('track')); return [document.documentElement.lang, "
        "getComputedStyle(document.getElementById('handle')).backgroundColor, t.backgroundColor, "
        "getComputedStyle(document.body).fontFamily]");
    ASSERT_TRUE(look && look->is_array());
    // The colours are those of the option object in the browser's notation: #3C82F6 is 60, 130,
    // 246 and #E2F3F4 is 226, 243, 244.
    EXPECT_EQ(*look, boost::json::parse(R"j(["jp", "rgb(60, 130, 246)", "rgb(226, 243, 244)", "Arial"])j"));
    tapButton("Close");
    ASSERT_TRUE(resultOf(pending));
    Foundation::Locale::setCurrent(std::nullopt);
    Foundation::Settings::shared().set(std::string(CaptchaManager::shumeiSgHostSetting), std::nullopt);
}

TEST_F(CaptchaPages, TheSlidersCardLaysOutItsButtonsAndRefreshFetchesANewPuzzle) {
    auto& manager = makeCaptcha(RegionManager::Region::CN);
    const auto pending = startRequestRid(manager);
    ASSERT_TRUE(waitForElement("handle"));
    auto* shown = captchaWindow();
    auto* close = button("Close");
    auto* refresh = button("Refresh");
    ASSERT_TRUE(close && refresh);
    const auto width = shown->bounds().size.width;
    const auto in = [&](UIKit::UIView& view) { return view.convertRectTo(view.bounds(), shown); };
    // The close button sits in the bar and the bar in the card, so two steps up from the button is
    // the card; a change to that nesting breaks this lookup.
    const auto card = in(*close->superview()->superview());
    EXPECT_DOUBLE_EQ(card.size.width, width * 0.84);
    EXPECT_DOUBLE_EQ(card.midX(), shown->bounds().midX());
    EXPECT_DOUBLE_EQ(card.midY(), shown->bounds().midY());
    const auto bar = in(*close->superview());
    // The bar is set in by 12 at the left, right and top, hence the card's width less 24.
    EXPECT_EQ(bar, (UIKit::CGRect{{card.origin.x + 12, card.origin.y + 12}, {card.size.width - 24, 28}}));
    EXPECT_DOUBLE_EQ(in(*close).maxX(), bar.maxX() - 8);
    // The buttons are placed from the right: close ends 8 before the bar's end, and refresh ends 8
    // before close begins.
    EXPECT_DOUBLE_EQ(in(*refresh).maxX(), in(*close).origin.x - 8);
    for (auto* b : {close, refresh}) {
        EXPECT_DOUBLE_EQ(in(*b).size.height, 28);
        EXPECT_DOUBLE_EQ(in(*b).origin.y, bar.origin.y);
        const auto tint = b->tintColor().cgColor();
        EXPECT_NEAR(tint.red * 255, 162, 0.5);
        EXPECT_NEAR(tint.green * 255, 164, 0.5);
        EXPECT_NEAR(tint.blue * 255, 166, 0.5);
        EXPECT_TRUE(b->currentImage());
    }
    const auto wrapper = in(page());
    // From the top of the card down: 12 of margin, 28 of bar, 8 of gap, so the page starts 48
    // below the card's edge.
    EXPECT_DOUBLE_EQ(wrapper.origin.y, bar.maxY() + 8);
    EXPECT_DOUBLE_EQ(wrapper.origin.x, card.origin.x + 12);
    EXPECT_DOUBLE_EQ(wrapper.maxX(), card.maxX() - 12);
    EXPECT_DOUBLE_EQ(wrapper.maxY(), card.maxY() - 12);
    // The page is one and a half times as wide as it is high: 300 points of width would give 200
    // of height.
    EXPECT_NEAR(wrapper.size.height, wrapper.size.width * 2 / 3, 1e-9);

    // The refresh button's arrows show on the card.
    ASSERT_TRUE(waitFor([&] { return page().layer()->contents && !page().isUpdatingDisplay(); }));
    snapshot("captcha-slider-buttons");
    // Counts the darker pixels in a square of 56 by 56, which is 28 points at two pixels each. A
    // blank card would give none, so more than 40 means that the icon was drawn.
    int ink = 0;
    const auto origin = in(*refresh).origin;
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 56; ++x)
            if (lastImage->pixelColor(static_cast<int>(origin.x * 2) + x, static_cast<int>(origin.y * 2) + y).red < 0.8)
                ++ink;
    EXPECT_GT(ink, 40) << "the arrows are drawn";

    // The slider's mask only dims: a tap on it leaves the puzzle up.
    tapInWindow(*shown, *shown, {20, 40}, touchTime);
    settle();
    EXPECT_EQ(captchaWindow(), shown);
    EXPECT_FALSE(pending.isFinished());

    // The page keeps its puzzle's id in a global; comparing it before and after tells a new puzzle
    // from the old page.
    const auto firstChallenge = script("return CHALLENGE");
    ASSERT_TRUE(firstChallenge);
    tapButton("Refresh");
    ASSERT_TRUE(waitFor([&] {
        // While the page is being replaced the global may not exist. typeof does not throw on a
        // missing name as a plain read would, so such a round gives null and the wait goes on.
        const auto now = captchaWindow() ? script("return typeof CHALLENGE === 'string' ? CHALLENGE : null") : std::nullopt;
        return now && now->is_string() && *now != *firstChallenge;
    }));
    EXPECT_EQ(outside.requestsTo("/captcha/slider").size(), 2u);
    EXPECT_FALSE(pending.isFinished()) << "a refresh is not an answer";
    // The refresh loaded the page anew, so the handle has to be waited for again before it can be
    // dragged.
    ASSERT_TRUE(waitForElement("handle"));
    drag(centreOf("target").x);
    const auto result = resultOf(pending);
    ASSERT_TRUE(result);
    ASSERT_TRUE(*result);
    EXPECT_TRUE(host->useToken(**result)) << "the new puzzle's pass";
}

TEST_F(CaptchaPages, ARefreshWhileThePageIsComingFetchesItAgainAndTheFirstFetchIsLetGo) {
    // Holds the page back, so that the refresh falls into a load that is still under way.
    host->setNeverLoad(true);
    const auto pending = startRequestRid(makeCaptcha(RegionManager::Region::CN));
    ASSERT_TRUE(waitFor([&] { return outside.requestsTo("/captcha/slider").size() == 1; }));
    tapButton("Refresh");
    ASSERT_TRUE(waitFor([&] { return outside.requestsTo("/captcha/slider").size() == 2; }));
    // Released once the second request has arrived. The handle then has to appear without another
    // refresh.
    host->setNeverLoad(false);
    ASSERT_TRUE(waitForElement("handle"));
    settle();
    EXPECT_FALSE(pending.isFinished()) << "the first fetch's end is not the captcha's";
    drag(centreOf("target").x);
    const auto result = resultOf(pending);
    ASSERT_TRUE(result);
    ASSERT_TRUE(*result);
    // The host takes the token, so the answer came from the page that replaced the abandoned one.
    EXPECT_TRUE(host->useToken(**result));
}

TEST_F(CaptchaPages, TheSlidersCardIsDarkInTheDarkTheme) {
    // Chosen before the captcha opens, and set back to the system's theme at the end because the
    // store is shared with later tests.
    VTColorThemeStore::current().setAppColorScheme(VTColorTheme::dark);
    const auto pending = startRequestRid(makeCaptcha(RegionManager::Region::CN));
    ASSERT_TRUE(waitForElement("handle"));
    ASSERT_TRUE(waitFor([&] { return page().layer()->contents && !page().isUpdatingDisplay(); }));
    snapshot("captcha-slider-dark");
    auto* close = button("Close");
    ASSERT_TRUE(close);
    // A point near the bar's left corner, away from the buttons at its right end, so that the
    // card's own colour is read.
    const auto at = close->superview()->convertPointTo({2, 2}, captchaWindow());
    const auto card = lastImage->pixelColor(static_cast<int>(at.x * 2), static_cast<int>(at.y * 2));
    EXPECT_NEAR(card.red, 0.2, 0.02) << "grey 0.2";
    EXPECT_NEAR(card.blue, 0.2, 0.02);
    EXPECT_NEAR(presentationState(*captchaWindow()->subviews().front()).backgroundColor->alpha, 0.6, 0.01)
        << "the mask is darker in the dark";
    tapButton("Close");
    ASSERT_TRUE(resultOf(pending));
    VTColorThemeStore::current().setAppColorScheme(VTColorTheme::system);
}

TEST_F(CaptchaPages, TheSlidersWindowFadesInAndGoesAfterTheMasksFadeOut) {
    // In this mode animations stand still until advance() is called, so the states between start
    // and end can be read. The mode is shared by the process and has to be put back at the end.
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
    auto& manager = makeCaptcha(RegionManager::Region::CN);
    const auto pending = startRequestRid(manager);
    // Not waitFor: it would finish the animations.
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return captchaWindow() != nullptr; }));
    auto* shown = captchaWindow();
    // The window's subviews come in a fixed order, the mask first and the card over it; the checks
    // below depend on that.
    auto& mask = *shown->subviews().at(0);
    auto& card = *shown->subviews().at(1);
    EXPECT_NEAR(UIKit::presentationState(mask).alpha, 0, 0.01);
    EXPECT_NEAR(UIKit::presentationState(card).alpha, 0, 0.01);
    // transform.a is the horizontal scale: the card starts a tenth too large and shrinks to its
    // size while it fades in.
    EXPECT_NEAR(UIKit::presentationState(card).transform.a, 1.1, 0.001);
    UIKit::UIAnimationClock::advance(0.12);
    const auto midway = UIKit::presentationState(card);
    EXPECT_GT(midway.alpha, 0.5) << "ease-out: past half-way at half the time";
    EXPECT_LT(midway.alpha, 1);
    EXPECT_GT(midway.transform.a, 1);
    // Half of the way from 1.1 to 1 is 1.05, so a scale below that at about half the time shows
    // the easing, as the opacity above 0.5 does.
    EXPECT_LT(midway.transform.a, 1.05);
    // 0.12 and 0.13 make 0.25 seconds, by which the fade must have ended.
    UIKit::UIAnimationClock::advance(0.13);
    EXPECT_DOUBLE_EQ(UIKit::presentationState(mask).alpha, 1);
    EXPECT_DOUBLE_EQ(UIKit::presentationState(card).alpha, 1);
    EXPECT_TRUE(UIKit::presentationState(card).transform.isIdentity());

    ASSERT_TRUE(waitForElement("handle"));
    tapButton("Close");
    ASSERT_TRUE(Concurrency::runUntilFinished(pending)) << "the caller has its answer before the fade";
    ASSERT_EQ(captchaWindow(), shown) << "still fading";
    UIKit::UIAnimationClock::advance(0.12);
    EXPECT_GT(UIKit::presentationState(mask).alpha, 0);
    EXPECT_LT(UIKit::presentationState(mask).alpha, 0.5);
    EXPECT_LT(UIKit::presentationState(card).alpha, 0.5);
    Concurrency::MainActor::drain();
    EXPECT_EQ(captchaWindow(), shown);
    // Another challenge waits for this window to go, and is no page shown.
    const auto shownBefore = pagesShown();
    // The first captcha has already answered its caller, but its window still fades; until that
    // has gone, a new one is refused at once.
    const auto second = resultOf(startRequestRid(manager));
    ASSERT_TRUE(second && !*second);
    EXPECT_EQ(sliderFailure(second->error()), Vendor::CaptchaClient::Failure::Kind::duplicateWindow);
    EXPECT_EQ(pagesShown(), shownBefore);
    UIKit::UIAnimationClock::advance(0.13);
    // The window goes in work that runs on the main actor after the fade, so moving the clock
    // alone would not remove it.
    Concurrency::MainActor::drain();
    EXPECT_FALSE(captchaWindow()) << "gone once the mask has faded";
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
}

// The international captcha's window: the mask and the loading card fade in while the page comes;
// the open challenge takes touches; the exit keeps the widget's last picture while everything fades.
TEST_F(CaptchaPages, TheWidgetsWindowShowsLoadingUntilTheChallengeOpensThenFadesOut) {
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
    // Keeps the page from coming, so the loading card stays long enough to be looked at.
    host->setNeverLoad(true);
    auto& manager = makeCaptcha(RegionManager::Region::US);
    using Result = std::expected<std::string, CaptchaManager::CaptchaError>;
    const auto pending = Concurrency::spawnOnMainActor(
        [&manager] { return manager.validateHCaptcha(UIKit::UIUserInterfaceStyle::dark); });
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return captchaWindow() != nullptr; }));
    auto* shown = captchaWindow();
    auto* controller = dynamic_cast<HCaptchaWindowViewController*>(shown->rootViewController().get());
    ASSERT_TRUE(controller);
    const auto& loading = controller->initalizingView();
    ASSERT_EQ(loading->superview(), controller->contentContainerView) << "a card while the page comes";
    EXPECT_EQ(loading->contentLabelView()->text(), Foundation::localizedString("hcaptchaInitializing"));
    // The container takes no touches until the challenge opens, so a tap meant for the page goes
    // to the mask behind it.
    EXPECT_FALSE(controller->webviewContainerView->isUserInteractionEnabled());
    EXPECT_NEAR(UIKit::presentationState(*controller->mask).alpha, 0, 0.01);
    EXPECT_NEAR(UIKit::presentationState(*loading).transform.a, 1.1, 0.001);
    UIKit::UIAnimationClock::advance(0.12);
    EXPECT_GT(UIKit::presentationState(*loading).alpha, 0.5) << "ease-out";
    UIKit::UIAnimationClock::advance(0.13);
    EXPECT_DOUBLE_EQ(UIKit::presentationState(*controller->mask).alpha, 1);
    EXPECT_NEAR(UIKit::presentationState(*controller->mask).backgroundColor->alpha, 0.36, 0.001);
    EXPECT_DOUBLE_EQ(UIKit::presentationState(*loading).alpha, 1);
    // What the person sees: the dimmed screen with the loading card in its middle.
    snapshot("captcha-widget-loading");
    const auto card = loading->convertRectTo(loading->bounds(), shown);
    EXPECT_NEAR(card.midX(), shown->bounds().midX(), 0.5) << "in the middle";
    EXPECT_NEAR(card.midY(), shown->bounds().midY(), 0.5);
    // Counts dark pixels within the label's frame, at two pixels to a point. The limit of 0.5 is
    // stricter than the card's 0.8, so the count is of text and not of background.
    int ink = 0;
    const auto label = loading->contentLabelView()->convertRectTo(loading->contentLabelView()->bounds(), shown);
    for (int y = static_cast<int>(label.minY() * 2); y < static_cast<int>(label.maxY() * 2); ++y)
        for (int x = static_cast<int>(label.minX() * 2); x < static_cast<int>(label.maxX() * 2); ++x)
            if (lastImage->pixelColor(x, y).red < 0.5) ++ink;
    EXPECT_GT(ink, 30) << "the loading text is drawn";
    EXPECT_GT(lastImage->pixelColor(static_cast<int>((label.minX() - 8) * 2), static_cast<int>(label.midY() * 2)).red,
              0.8)
        << "on a light card";
    EXPECT_LT(lastImage->pixelColor(10, 10).red, 0.8) << "over the dimmed app";

    host->setNeverLoad(false);
    ASSERT_TRUE(waitForElement("check"));
    // runUntil and not waitFor, which would finish the fades that this test steps through by hand.
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return !loading->superview(); }))
        << "the card goes when the challenge opens";
    EXPECT_TRUE(controller->webviewContainerView->isUserInteractionEnabled());
    const auto webView = controller->webviewContainerView->viewWithTag(HCaptchaManager::webviewTag);
    ASSERT_TRUE(webView);
    EXPECT_EQ(webView->frame(), controller->webviewContainerView->bounds()) << "the page covers the window";
    // The page covers the whole window, so it has to be see-through for the dimmed screen to show
    // around the challenge.
    EXPECT_FALSE(dynamic_cast<WebKit::WKWebView&>(*webView).isOpaque());

    tapCheckbox();
    ASSERT_TRUE(Concurrency::runUntilFinished(pending)) << "the caller has its answer before the fade";
    const Result result = *pending.result();
    ASSERT_TRUE(result);
    // Looked up by type, since captchaWindow() wants a web view and that has been taken out by
    // now.
    ASSERT_EQ(widgetWindow(), shown) << "still fading";
    EXPECT_FALSE(controller->webviewContainerView->viewWithTag(HCaptchaManager::webviewTag))
        << "the widget has gone";
    // The view's own value jumps to its end at once; what the screen shows in between is the
    // presentation state, read below for the mask.
    EXPECT_EQ(controller->webviewContainerView->alpha(), 0);
    UIKit::UIAnimationClock::advance(0.12);
    EXPECT_GT(UIKit::presentationState(*controller->mask).alpha, 0);
    EXPECT_LT(UIKit::presentationState(*controller->mask).alpha, 0.5);
    Concurrency::MainActor::drain();
    // A second challenge during the fade is refused at once, and is no page shown.
    const auto shownBefore = pagesShown();
    const auto second = Concurrency::spawnOnMainActor(
        [&manager] { return manager.validateHCaptcha(UIKit::UIUserInterfaceStyle::light); });
    ASSERT_TRUE(Concurrency::runUntilFinished(second));
    ASSERT_FALSE(*second.result());
    EXPECT_EQ(second.result()->error(),
              (CaptchaManager::CaptchaError{CaptchaManager::CaptchaError::Hcaptcha{
                  HCaptchaManager::ValidationError{HCaptchaManager::ValidationError::DuplicateWindow{}}}}));
    EXPECT_EQ(pagesShown(), shownBefore);
    // With the 0.12 above this makes 0.25 seconds, the end of the fade; the drain then lets the
    // window be removed.
    UIKit::UIAnimationClock::advance(0.13);
    Concurrency::MainActor::drain();
    EXPECT_FALSE(widgetWindow()) << "gone once the mask has faded";
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
}

// A challenge that lapses on screen is replaced: the refreshing card shows and the widget takes no
// touches until the new challenge opens.
TEST_F(CaptchaPages, ALapsedChallengeShowsRefreshingUntilTheNextOneOpens) {
    auto& manager = makeCaptcha(RegionManager::Region::US);
    const auto pending = Concurrency::spawnOnMainActor(
        [&manager] { return manager.validateHCaptcha(UIKit::UIUserInterfaceStyle::light); });
    ASSERT_TRUE(waitForElement("check"));
    auto* controller = dynamic_cast<HCaptchaWindowViewController*>(captchaWindow()->rootViewController().get());
    ASSERT_TRUE(controller);
    // Set before the lapse is posted, so that the replacement page hangs and the refreshing card
    // can be seen.
    host->setNeverLoad(true);
    script("post({ event: 'challengeExpired' })");
    // The second request is the replacement that the app asked for by itself; the caller's wait
    // goes on through it.
    ASSERT_TRUE(waitFor([&] { return outside.requestsTo("/captcha/widget").size() == 2; }));
    EXPECT_EQ(controller->expiredView()->superview(), controller->contentContainerView);
    EXPECT_EQ(controller->expiredView()->contentLabelView()->text(), Foundation::localizedString("hcaptchaRefreshing"));
    EXPECT_FALSE(controller->webviewContainerView->isUserInteractionEnabled());
    EXPECT_FALSE(pending.isFinished());
    // The older token kind of lapse only goes to the log.
    script("post({ event: 'expired' })");
    settle();
    EXPECT_FALSE(pending.isFinished());
    host->setNeverLoad(false);
    ASSERT_TRUE(waitFor([&] { return !controller->expiredView()->superview(); }));
    EXPECT_TRUE(controller->webviewContainerView->isUserInteractionEnabled());
    // The new page has a box of its own, so it is waited for and located anew before the tap.
    ASSERT_TRUE(waitForElement("check"));
    tapCheckbox();
    ASSERT_TRUE(Concurrency::runUntilFinished(pending));
    ASSERT_TRUE(*pending.result());
    EXPECT_TRUE(host->useToken(**pending.result())) << "the new challenge's pass";
    EXPECT_TRUE(toastTexts().empty());
    EXPECT_TRUE(events("hcaptcha_error").empty());
}

// How the host fails becomes the widget's error, each with its toast and its "hcaptcha_error" type.
TEST_F(CaptchaPages, EachWayTheWidgetFailsHasItsToastAndType) {
    LocalService::CaptchaService::Options busy;
    busy.pagesPerAddress = {0, 60};
    LocalService::Server busyServer{LocalService::Server::Options{outsideIdentity, 0}};
    const auto busyHost = LocalService::CaptchaService::make(busyServer, busy);
    // A port nothing listens on: a server that has gone.
    std::string closed;
    {
        LocalService::Server gone{LocalService::Server::Options{outsideIdentity, 0}};
        // The address is copied out before the server ends with this block, so the string outlives
        // it.
        closed = gone.baseUrl();
    }
    using Kind = Vendor::HCaptcha::Error::Kind;
    struct Case {
        const char* name;
        std::string host;
        std::string siteKey;
        std::string toast;
        // The recorded type is not always the error's name: for a lost connection it is the key of
        // the toast, "hcaptchaNetworkErrorToast", while the others record rateLimit or
        // apiKeyNotFound.
        std::string type;
        Kind kind;
    };
    const auto describe = [](Kind kind) { return Vendor::HCaptcha::Error{kind}.description(); };
    // The first two have toasts of their own. The site key cases share the general toast with the
    // error's description in it, and an empty key ends the same way as an unknown one.
    const Case cases[] = {
        {"no connection", closed, "3f1c2e84-6d0b-4a57-9e21-b8c4d7a05f36",
         Foundation::localizedString("hcaptchaNetworkErrorToast"), "hcaptchaNetworkErrorToast", Kind::networkError},
        {"too many", busyServer.baseUrl(), "3f1c2e84-6d0b-4a57-9e21-b8c4d7a05f36",
         Foundation::localizedString("hcaptchaRateLimitToast"), "rateLimit", Kind::rateLimit},
        {"unknown site key", outside.baseUrl(), "00000000-0000-0000-0000-000000000000",
         LocalizedFormat::hcaptchaUnexpectedToast(describe(Kind::apiKeyNotFound)), "apiKeyNotFound",
         Kind::apiKeyNotFound},
        {"no site key", outside.baseUrl(), "", LocalizedFormat::hcaptchaUnexpectedToast(describe(Kind::apiKeyNotFound)),
         "apiKeyNotFound", Kind::apiKeyNotFound},
    };
    auto& settings = Foundation::Settings::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.set(std::string(HCaptchaManager::hostSetting), c.host);
        settings.set(std::string(HCaptchaManager::siteKeySetting), c.siteKey);
        // Emptied for each case, so that exactly one error event can be expected. The toasts are
        // not emptied and are compared with their count from before.
        RecordedTelemetry::clear();
        const auto before = toastTexts().size();
        auto& manager = makeCaptcha(RegionManager::Region::US);
        const auto pending = Concurrency::spawnOnMainActor(
            [&manager] { return manager.validateHCaptcha(UIKit::UIUserInterfaceStyle::light); });
        ASSERT_TRUE(Concurrency::runUntilFinished(pending));
        settle();
        ASSERT_FALSE(*pending.result());
        EXPECT_EQ(pending.result()->error(),
                  (CaptchaManager::CaptchaError{CaptchaManager::CaptchaError::Hcaptcha{HCaptchaManager::ValidationError{
                      HCaptchaManager::ValidationError::HcaptchaError{{c.kind}}}}}));
        ASSERT_EQ(toastTexts().size(), before + 1);
        EXPECT_EQ(lastToast(), c.toast);
        const auto errors = events("hcaptcha_error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(std::get<std::string>(errors[0].at("hcaptcha_error_type")), c.type);
        EXPECT_EQ(std::get<std::string>(errors[0].at("description")), describe(c.kind));
        EXPECT_FALSE(captchaWindow());
    }

    // A page that says what the widget cannot read.
    settings.set(std::string(HCaptchaManager::hostSetting), outside.baseUrl());
    // The cases above leave an empty site key behind, so a valid one has to be set before the
    // widget can open again.
    settings.set(std::string(HCaptchaManager::siteKeySetting), LocalService::CaptchaService::Options{}.siteKey);
    auto& manager = makeCaptcha(RegionManager::Region::US);
    const auto pending = Concurrency::spawnOnMainActor(
        [&manager] { return manager.validateHCaptcha(UIKit::UIUserInterfaceStyle::light); });
    ASSERT_TRUE(waitForElement("check"));
    // A message without an event is not skipped: it ends the challenge with an error, although the
    // page is up and could still be answered.
    script("post({ hello: 1 })");
    ASSERT_TRUE(Concurrency::runUntilFinished(pending));
    settle();
    EXPECT_EQ(lastToast(), LocalizedFormat::hcaptchaUnexpectedToast(describe(Kind::wrongMessageFormat)));
    EXPECT_EQ(std::get<std::string>(events("hcaptcha_error").back().at("hcaptcha_error_type")), "wrongMessageFormat");
}

// The first web view of the process cannot start its browser.
TEST_F(CaptchaPages, AWidgetWithoutABrowserFailsToSetUp) {
    WebKit::detail::Browser::shared().shutdown();  // one an earlier test of this process started
    // Has an effect because the running browser was shut down above: the next web view has to
    // start one and finds nothing at this path.
    Foundation::Settings::shared().set("webView.browserExecutable", "/nonexistent/browser");
    auto& manager = makeCaptcha(RegionManager::Region::US);
    const auto pending = Concurrency::spawnOnMainActor(
        [&manager] { return manager.validateHCaptcha(UIKit::UIUserInterfaceStyle::light); });
    // Kept in a variable and asserted later, so that the browser setting is taken back even when
    // the wait fails; later tests need a browser that starts.
    const bool finished = Concurrency::runUntilFinished(pending);
    settle();
    Foundation::Settings::shared().set("webView.browserExecutable", std::nullopt);
    ASSERT_TRUE(finished);
    ASSERT_FALSE(*pending.result());
    EXPECT_EQ(lastToast(), Foundation::localizedString("hcatpchaFailedSetupToast"));
    EXPECT_EQ(std::get<std::string>(events("hcaptcha_error").back().at("hcaptcha_error_type")), "failedSetup");
    EXPECT_FALSE(captchaWindow());
}

// One challenge at a time: a second call while one waits is refused at once, and the first still
// ends with its own token.
TEST_F(CaptchaPages, ASecondChallengeWhileOneIsUpIsRefusedAndTheFirstGoesOn) {
    auto& manager = makeCaptcha(RegionManager::Region::US);
    const auto first = Concurrency::spawnOnMainActor(
        [&manager] { return manager.validateHCaptcha(UIKit::UIUserInterfaceStyle::light); });
    ASSERT_TRUE(waitForElement("check"));
    const auto second = Concurrency::spawnOnMainActor(
        [&manager] { return manager.validateHCaptcha(UIKit::UIUserInterfaceStyle::light); });
    ASSERT_TRUE(Concurrency::runUntilFinished(second));
    ASSERT_FALSE(*second.result());
    // The error is nested: the manager's error holds the widget's, and that one holds the reason.
    // std::get throws if the outer one is of another kind, which fails the test too.
    EXPECT_TRUE(std::holds_alternative<HCaptchaManager::ValidationError::DuplicateWindow>(
        std::get<CaptchaManager::CaptchaError::Hcaptcha>(second.result()->error().value).error.value));
    EXPECT_TRUE(captchaWindow()) << "the first challenge goes on";
    const auto pages = pagesShown();
    // The refused call does not count as a page shown.
    EXPECT_EQ(std::count(pages.begin(), pages.end(), "hcaptcha"), 1);
    tapCheckbox();
    ASSERT_TRUE(Concurrency::runUntilFinished(first));
    ASSERT_TRUE(*first.result());
    // The host takes the token, so the refusal of the second call did no harm to the first one's
    // challenge.
    EXPECT_TRUE(host->useToken(**first.result()));
}

TEST(CaptchaLanguage, TheSlidersLanguageIsTheFirstPrefixOfTheLocale) {
    // Both separators occur, as in th-TH and ja_JP, and a language may stand without a region, as
    // id and vi do. kok_IN begins with the letters of ko and still gets "en" instead of "kr", the
    // same fallback as fr_FR.
    const std::pair<const char*, const char*> cases[] = {
        {"zh-Hant_TW", "zh-tw"}, {"zh_CN", "zh-cn"}, {"zh-Hans_CN", "zh-cn"},
        {"fr_FR", "en"},         {"fil_PH", "ph"},   {"id", "ina"},
        {"ja_JP", "jp"},         {"kok_IN", "en"},   {"th-TH", "tha"},
        {"ms_MY", "mys"},        {"vi", "vn"},       {"ko_KR", "kr"},
    };
    for (const auto& [identifier, code] : cases) {
        Foundation::Locale::setCurrent(Foundation::Locale(identifier));
        EXPECT_EQ(CaptchaManager::captchaLanguageCode(), code) << identifier;
    }
    // The current locale belongs to the whole process, so the override is taken back for the tests
    // that follow.
    Foundation::Locale::setCurrent(std::nullopt);
}

}  // namespace CaptchaPagesTests
