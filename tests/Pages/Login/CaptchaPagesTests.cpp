// Both captchas as the captcha host's pages in the headless browser, started from the login screens'
// own buttons: a pass signs in or sends the code with a token the service takes once; a wrong slider
// answer leaves the puzzle up; an expired challenge, a page that never comes up and a closed window
// each end the wait once, with the toast of each.
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/webkit/WKWebView.hpp"
#include "src/Pages/Login/PasscodeVerifyViewController.hpp"
#include "src/Pages/Login/Views/AccountInputView.hpp"
#include "src/Pages/Login/Views/PassCodeInputView.hpp"
#include "src/events/RecordedTelemetry.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "tests/Pages/Login/ProviderFixture.hpp"
#include "tools/local-service/CaptchaService.hpp"

#include <boost/json.hpp>

namespace CaptchaPagesTests {

using namespace std::chrono_literals;

class CaptchaPages : public ProviderFixture {
  protected:
    void SetUp() override {
        ProviderFixture::SetUp();
        storeConsent();
        APPKVStorage::shared().setAppWelcomeShowed(true);
        LocalService::CaptchaService::Options options;
        options.clock = [this] { return captchaNow.load(); };
        host = LocalService::CaptchaService::make(outside, options);
        const auto use = [host = host.get()](const std::string& answer) { return host->useToken(answer); };
        captchaTokens = use;
        LocalService::ProviderSignInService::Options providerOptions;
        providerOptions.captchaPassed = [use](const std::string& token, const std::string& rid) {
            return (!token.empty() && use(token)) || (!rid.empty() && use(rid));
        };
        providerSignIn = LocalService::ProviderSignInService::make(server, *service, *appleProvider,
                                                                   *googleProvider, providerOptions);
        auto& settings = Foundation::Settings::shared();
        settings.set(std::string(CaptchaManager::hcaptchaHostSetting), outside.baseUrl());
        settings.set(std::string(CaptchaManager::hcaptchaSiteKeySetting), options.siteKey);
        settings.set(std::string(CaptchaManager::shumeiHostSetting), outside.baseUrl());
        settings.set(std::string(CaptchaManager::shumeiOrganizationSetting), options.organization);
        // The app's own captcha, not the recording one the other sign-in tests use.
        Vendor::CaptchaClient::setShared(nullptr);
        RecordedTelemetry::clear();
    }
    // The recorded analytics events of that name, each as its properties.
    std::vector<VTEvent::PropertyMap> events(const std::string& name) {
        std::vector<VTEvent::PropertyMap> found;
        for (const auto& entry : RecordedTelemetry::analyticsEvents())
            if (entry.name == name) found.push_back(entry.properties);
        return found;
    }
    std::vector<std::string> pagesShown() {
        std::vector<std::string> pages;
        for (const auto& properties : events("page_show"))
            if (const auto* page = std::get_if<std::string>(&properties.at("page_name")))
                pages.push_back(*page);
        return pages;
    }
    void TearDown() override {
        auto& settings = Foundation::Settings::shared();
        for (const auto key : {CaptchaManager::hcaptchaHostSetting, CaptchaManager::hcaptchaSiteKeySetting,
                               CaptchaManager::shumeiHostSetting, CaptchaManager::shumeiOrganizationSetting})
            settings.set(std::string(key), std::nullopt);
        Concurrency::MainActor::setManualTime(false);
        captchaTokens = nullptr;
        ProviderFixture::TearDown();
        host.reset();
    }

    // The captcha's window over the app, while one is shown.
    UIKit::UIWindow* captchaWindow() const {
        for (auto* w : scene->windowsByLevel())
            if (w->windowLevel == UIKit::UIWindowLevelAlert && find<WebKit::WKWebView>(*w)) return w;
        return nullptr;
    }
    template <class T>
    static T* find(UIKit::UIView& view) {
        if (auto* match = dynamic_cast<T*>(&view)) return match;
        for (const auto& child : view.subviews())
            if (auto* match = find<T>(*child)) return match;
        return nullptr;
    }
    WebKit::WKWebView& page() { return *find<WebKit::WKWebView>(*captchaWindow()); }

    std::optional<boost::json::value> script(const std::string& body) {
        auto handle = Concurrency::spawnOnMainActor(
            [view = std::static_pointer_cast<WebKit::WKWebView>(page().shared_from_this()), body] {
                return view->callAsyncJavaScript(body);
            });
        if (!Concurrency::runUntilFinished(handle, 30s)) return std::nullopt;
        const auto& result = *handle.result();
        if (!result || !result->has_value()) return std::nullopt;
        return (*result)->value();
    }
    // Waits until the page shows the element; false when it never does.
    bool waitForElement(const std::string& id) {
        for (int i = 0; i < 300; ++i) {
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
        return {value->as_array()[0].to_number<double>(), value->as_array()[1].to_number<double>()};
    }
    // A finger on the slider's handle, moved to x on the page, then lifted.
    void drag(double toX) {
        auto* w = captchaWindow();
        auto& view = page();
        const auto from = view.convertPointTo(centreOf("handle"), w);
        const auto to = view.convertPointTo(UIKit::CGPoint{toX, centreOf("handle").y}, w);
        w->sendTouch(1, UIKit::UITouchPhase::began, from, touchTime);
        w->sendTouch(1, UIKit::UITouchPhase::moved, {(from.x + to.x) / 2, from.y}, touchTime + 0.05);
        w->sendTouch(1, UIKit::UITouchPhase::moved, to, touchTime + 0.1);
        w->sendTouch(1, UIKit::UITouchPhase::ended, to, touchTime + 0.15);
        touchTime += 1;
    }
    void tapCheckbox() { tapInWindow(*captchaWindow(), page(), centreOf("check"), touchTime); }
    std::shared_ptr<VTButton> googleButton(const std::shared_ptr<LoginViewController>& login) {
        for (const auto& b : login->loginButtons())
            if (b->accessibilityLabel == Foundation::localizedString("googleLoginButton")) return b;
        return nullptr;
    }
    // The login screen outside mainland China with its terms ticked and Google sign-in started.
    std::shared_ptr<LoginViewController> startGoogleSignIn() {
        makeCaptcha(RegionManager::Region::US);
        auto login = showLogin(RegionManager::Region::US);
        settle();
        tickAgreement(login);
        const auto google = googleButton(login);
        EXPECT_TRUE(google);
        if (google) tapView(*google);
        return login;
    }
    std::string sentToken() {
        const auto requests = server.requestsTo("/api/v0/users/oauth/google/login");
        if (requests.empty()) return {};
        const auto body = boost::json::parse(requests.back().body).as_object();
        return std::string(body.at("hcaptcha_token").as_string());
    }

    std::atomic<double> captchaNow{5000};
    std::unique_ptr<LocalService::CaptchaService> host;
};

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
    ASSERT_TRUE(waitFor([&] { return stack() == std::vector<std::string>{"SessionViewController"}; }));
    const auto token = sentToken();
    EXPECT_EQ(token.size(), 48u) << "a token the captcha host issued";
    EXPECT_FALSE(host->useToken(token)) << "the sign-in used it up";
    EXPECT_TRUE(toastTexts().empty());
    EXPECT_EQ(events("hcaptcha_token_resolved"), std::vector<VTEvent::PropertyMap>{{}}) << "no token in it";
    EXPECT_TRUE(events("hcaptcha_error").empty());
    const auto pages = pagesShown();
    EXPECT_EQ(std::count(pages.begin(), pages.end(), "hcaptcha"), 1);

    // The same token again, with a code request as the send button makes it: refused.
    run([&]() -> Concurrency::Task<bool> {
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
    // A tap on the dimming mask, above the card.
    auto* shown = captchaWindow();
    tapInWindow(*shown, *shown, {20, 40}, touchTime);
    auto sheet = waitForSheet(login);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(captchaWindow());
    EXPECT_TRUE(toastTexts().empty());
    EXPECT_TRUE(outside.requestsTo("/captcha/verify").empty());
    EXPECT_TRUE(events("hcaptcha_error").empty()) << "a closed challenge sends no error";
    choose(sheet, "Cancel");
    ASSERT_TRUE(waitFor([&] { return !login->vm()->isGoogleLogingin.wrappedValue(); }));

    // Again, closed with the card's close button this time.
    tapView(*googleButton(login));
    ASSERT_TRUE(waitForElement("check"));
    auto* close = find<UIKit::UIButton>(*captchaWindow());
    ASSERT_TRUE(close);
    EXPECT_EQ(close->accessibilityLabel, "Close");
    tapInWindow(*captchaWindow(), *close, {close->bounds().midX(), close->bounds().midY()}, touchTime);
    sheet = waitForSheet(login);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(captchaWindow());
    EXPECT_TRUE(toastTexts().empty());
    EXPECT_EQ(outside.requestsTo("/captcha/widget").size(), 2u);
    choose(sheet, "Cancel");
    EXPECT_TRUE(server.requestsTo("/api/v0/users/oauth/google/login").empty());
}

TEST_F(CaptchaPages, AChallengeThatGrewOldShowsTheTimeOutToast) {
    const auto login = startGoogleSignIn();
    ASSERT_TRUE(waitForElement("check"));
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
    EXPECT_TRUE(events("hcaptcha_token_resolved").empty());
    choose(sheet, "Cancel");
}

TEST_F(CaptchaPages, APageThatNeverComesUpTimesOutOnce) {
    host->setNeverLoad(true);
    Concurrency::MainActor::setManualTime(true);
    const auto login = startGoogleSignIn();
    ASSERT_TRUE(waitFor([&] { return !outside.requestsTo("/captcha/widget").empty(); }));
    ASSERT_TRUE(captchaWindow());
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
    Concurrency::MainActor::advanceTime(60s);
    settle();
    EXPECT_EQ(toastTexts().size(), 1u) << "the wait ended once";
    host->setNeverLoad(false);
    choose(sheet, "Cancel");
}

TEST_F(CaptchaPages, AHostThatIsNotHttpsIsRefusedBeforeAnythingIsShown) {
    Foundation::Settings::shared().set(std::string(CaptchaManager::hcaptchaHostSetting),
                                       "http://127.0.0.1:" + std::to_string(outside.port()));
    const auto login = startGoogleSignIn();
    const auto sheet = waitForSheet(login);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(captchaWindow());
    EXPECT_EQ(lastToast(), LocalizedFormat::hcaptchaUnexpectedToast("failed"));
    EXPECT_TRUE(outside.requestsTo("/captcha/widget").empty());
    choose(sheet, "Cancel");
}

TEST_F(CaptchaPages, TheSliderKeepsAWrongAnswerUpThenItsPassSendsTheCode) {
    const auto login = showLogin(RegionManager::Region::CN);
    settle();
    auto screen = PasscodeVerifyViewController::make(login->vm(), PasscodeVerifyTypes::Login{},
                                                     RegionManager::Region::CN,
                                                     &makeCaptcha(RegionManager::Region::CN));
    navigation->pushViewController(screen, false);
    settle();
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
        return lastImage->pixelColor(static_cast<int>(at.x * 2), static_cast<int>(at.y * 2));
    };
    const auto dimmed = colourAt(*captchaWindow(), {10, 10});
    EXPECT_LT(dimmed.red, 0.8) << "the mask dims the screen";
    const auto card = colourAt(page(), {4, 4});
    EXPECT_GT(card.red, 0.95) << "the card is white";
    auto* close = find<UIKit::UIButton>(*captchaWindow());
    ASSERT_TRUE(close);
    const auto cross = colourAt(*close, {close->bounds().midX(), close->bounds().midY()});
    EXPECT_LT(cross.red, 0.8) << "the close button's cross shows on the card";
    const auto handle = colourAt(page(), centreOf("handle"));
    EXPECT_GT(handle.blue, 0.85);
    EXPECT_LT(handle.red, 0.4) << "the page's handle shows in the card";

    const auto track = centreOf("track");
    drag(track.x * 0.3);
    ASSERT_TRUE(waitFor([&] {
        const auto state = script("return document.getElementById('track').className");
        return state && state->is_string() && state->as_string() == "wrong";
    }));
    EXPECT_TRUE(captchaWindow()) << "a wrong answer leaves the puzzle up";
    EXPECT_EQ(outside.requestsTo("/captcha/verify").size(), 1u);
    EXPECT_EQ(requestsTo("/api/v0/users/create_sms_verification_code"), 0u);

    drag(centreOf("target").x);
    ASSERT_TRUE(waitFor([&] { return service->lastCode(mobile).has_value(); }));
    EXPECT_FALSE(captchaWindow());
    EXPECT_EQ(lastToast(), Foundation::localizedString("sendCodeOkToast"));
    EXPECT_EQ(requestsTo("/api/v0/users/create_sms_verification_code"), 1u);
}

TEST(CaptchaLanguage, TheSlidersLanguageIsTheFirstPrefixOfTheLocale) {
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
    Foundation::Locale::setCurrent(std::nullopt);
}

}  // namespace CaptchaPagesTests
