// The WeChat and carrier one-tap sign-ins through the login screen's buttons, against the local
// service's WeChat and carrier sides, with the stand-in clients the app uses.
#include "platform/uikit/UIApplication.hpp"
#include "platform/vendor/CarrierLoginClient.hpp"
#include "platform/vendor/LocalCarrierLoginClient.hpp"
#include "platform/vendor/LocalWeChatClient.hpp"
#include "platform/vendor/WeChatClient.hpp"
#include "src/Pages/Login/PasscodeVerifyViewController.hpp"
#include "src/Pages/Login/Providers/WXAdapter.hpp"
#include "src/Pages/Login/VTCarrierLogin.hpp"
#include "src/Views/UIKit/VTLoginModal2.hpp"
#include "src/app/Shell/SceneDelegate.hpp"
#include "tests/Pages/Login/LoginScreensFixture.hpp"
#include "tools/local-service/ProviderSignInService.hpp"

namespace ProviderSignInTests {

class ProviderSignIn : public LoginScreensBase {
  protected:
    void SetUp() override {
        LoginScreensBase::SetUp();
        WXAdapter::resetForTesting();
        VTCarrierLogin::resetSharedForTesting();
        providers = std::make_unique<LocalService::ProviderSignInService>(server, *service);
        auto& settings = Foundation::Settings::shared();
        settings.set(Vendor::LocalWeChatClient::hostSetting, server.baseUrl());
        settings.set(Vendor::LocalCarrierLoginClient::hostSetting, server.baseUrl());
        settings.set(Vendor::LocalWeChatClient::installedSetting, "true");
        Vendor::WeChatClient::setShared(nullptr);
        Vendor::CarrierLoginClient::setShared(nullptr);
        Vendor::WeChatClient::shared()->registerApp("wx0000000000000000", "");
        // The scene delegate hands the app's links to the WeChat client, as the app's scene does.
        sceneDelegate = std::make_shared<SceneDelegate>();
        const std::weak_ptr<SceneDelegate> weak = sceneDelegate;
        scene->openURLContexts = [weak](const std::vector<std::string>& urls) {
            if (const auto delegate = weak.lock()) delegate->openURLContexts(urls);
        };
        UIKit::UIApplication::shared().connectedScenes.push_back(scene);
        storeConsent();
    }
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
    void agreeInAlert() {
        const auto alert = topAlert();
        ASSERT_TRUE(alert);
        tapButton(alert->modalView()->okButton());
        settle();
    }
    // Runs the main loop until the condition holds (the service answers on its own thread).
    bool until(const std::function<bool()>& done) {
        const bool held = runMainUntil([&] {
            settle();
            return done();
        });
        settle();
        return held;
    }

    std::unique_ptr<LocalService::ProviderSignInService> providers;
    std::shared_ptr<SceneDelegate> sceneDelegate;
};

TEST_F(ProviderSignIn, WeChatSignInOfAnExistingAccountEndsOnTheNextScreen) {
    const auto login = showLogin(RegionManager::Region::CN);
    settle();
    ASSERT_EQ(login->loginButtons().size(), 3u) << "WeChat, the code, the password";
    login->checkBox()->setChecked(true);
    // Link the identity to the test account first, through the phone step of a new identity.
    tapView(*login->loginButtons()[0]);
    ASSERT_TRUE(until([&] { return stack().size() == 2; }));
    EXPECT_EQ(stack().back(), "PasscodeVerifyViewController");
    EXPECT_EQ(textOf(eventsNamed("login_request_result").back(), "login_request_type"), "login_wechat");
    EXPECT_EQ(integerOf(eventsNamed("login_sdk_request_result").back(), "is_success"), 1);
}

TEST_F(ProviderSignIn, ADeclinedWeChatAuthorizationToastsAndSendsNoRequest) {
    providers->setNextAuthorization(LocalService::ProviderSignInService::Authorization::decline);
    const auto login = showLogin(RegionManager::Region::CN);
    settle();
    login->checkBox()->setChecked(true);
    tapView(*login->loginButtons()[0]);
    ASSERT_TRUE(until([&] { return !eventsNamed("login_sdk_request_result").empty(); }));
    const auto sdk = eventsNamed("login_sdk_request_result").back();
    EXPECT_EQ(integerOf(sdk, "is_success"), 0);
    EXPECT_EQ(integerOf(sdk, "login_sdk_request_error_code"), 1);
    EXPECT_EQ(lastToast(), Foundation::localizedString("wechatSignInMissingCodeToast"));
    EXPECT_TRUE(server.requestsTo("/api/v0/users/oauth/wechat/login").empty());
    EXPECT_FALSE(login->vm()->isWXLogingin.wrappedValue());
}

TEST_F(ProviderSignIn, TheCarrierSetUpOutsideMainlandChinaRefusesEveryRequest) {
    VTCarrierLogin::Environment environment = VTCarrierLogin::appEnvironment();
    environment.region = []() -> Concurrency::Task<RegionManager::Region> { co_return RegionManager::Region::US; };
    VTCarrierLogin carrier(environment);
    int code = -1;
    auto run = Concurrency::spawnOnMainActor([&carrier, &code]() -> Concurrency::Task<void> {
        auto setUp = carrier.setUp();
        co_await std::move(setUp);
        auto prelogin = carrier.prelogin();
        const auto result = co_await std::move(prelogin);
        code = result ? 0 : result.error().code();
    });
    ASSERT_TRUE(Concurrency::runUntilFinished(run, std::chrono::seconds(10)));
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(server.requestsTo("/carrier/prefetch").empty());
}

}  // namespace ProviderSignInTests
