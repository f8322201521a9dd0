#pragma once

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "platform/vendor/CaptchaClient.hpp"
#include "platform/vendor/RecordingCaptchaClient.hpp"
#include "platform/vendor/RecordingHCaptcha.hpp"
#include "src/Pages/Login/Captcha/HCaptchaManager.hpp"
#include "src/Pages/Login/Captcha/CaptchaManager.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/Pages/Login/LoginViewModel.hpp"
#include "src/Pages/Login/VTCarrierLogin.hpp"
#include "src/app/Account/GuestContext.hpp"
#include "src/network/GuestApi.hpp"
#include "src/storage/APPKVStorage.hpp"
#include "tests/app/Shell/ShellFixture.hpp"
#include "platform/net/Session.hpp"
#include "platform/vendor/ServiceDeviceRiskClient.hpp"
#include "tools/local-service/DeviceRiskService.hpp"
#include "tools/local-service/PowService.hpp"
#include "tools/local-service/SignInService.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// ShellFixture with the local service's sign-in side on a fresh accounts file (a test account with a
// known password), a window of the scene for the screens and alerts, the captcha stand-in passing,
// and view-model and captcha environments whose clock and one-second timer the test moves.
class SignInFixture : public ShellFixture {
  protected:
    static constexpr const char* mobile = "13800138000";
    static constexpr const char* password = "correct-horse-9";

    void SetUp() override {
        ShellFixture::SetUp();
        LocalService::SignInService::Options options;
        options.databasePath = folder_ / "accounts.sqlite";
        options.cost = {1024, 8, 1};
        options.clock = [this] { return serviceNow; };
        options.codesPerTarget = {3, 3600};
        options.failuresPerAccount = {3, 900};
        options.useCaptchaToken = [this](const std::string& answer) {
            return captchaTokens && captchaTokens(answer);
        };
        auto made = LocalService::SignInService::make(server, testBodyDecryptor(), options);
        ASSERT_TRUE(made) << made.error();
        service = std::move(*made);
        ASSERT_TRUE(service->store().create("", mobile, password, false));
        // The outside clients' own hosts, over https: the anti-fraud provider's device profile.
        Net::Session::setDefaultTrustedCertificatesPem(outsideIdentity.certificatePem);
        deviceRisk = LocalService::DeviceRiskService::make(outside, {});
        Foundation::Settings::shared().set(std::string(Vendor::ServiceDeviceRiskClient::hostSetting),
                                           outside.baseUrl());
        // Tests of other things pass the captcha with the recording client's answer.
        Vendor::CaptchaClient::setShared(std::make_shared<Vendor::RecordingCaptchaClient>());
        Vendor::HCaptcha::setFactory(Vendor::RecordingHCaptcha::factory());
        Foundation::Settings::shared().set(std::string(Vendor::RecordingCaptchaClient::answerSetting),
                                           "local-captcha-pass");
        // The app-wide store outlives a test: a fresh install's answers.
        APPKVStorage::shared().setPrivacyAgree(false);
        APPKVStorage::shared().setAppWelcomeShowed(false);
        AccountManager::shared().logout(nullptr);
        window = std::make_shared<UIKit::UIWindow>(scene);
        AlertManager::shared().windowScene = scene;
        HCaptchaManager::shared().windowScene = scene;
    }
    void TearDown() override {
        Concurrency::MainActor::drain();
        // The signed-in user is kept in the app-wide store, which outlives the test.
        AccountManager::shared().logout(nullptr);
        Concurrency::MainActor::drain();
        Foundation::Settings::shared().set(std::string(Vendor::RecordingCaptchaClient::answerSetting),
                                           std::nullopt);
        Vendor::CaptchaClient::setShared(nullptr);
        Vendor::HCaptcha::setFactory(nullptr);
        AlertManager::shared().reset();
        Concurrency::MainActor::drain();
        VTCarrierLogin::resetSharedForTesting();
        window.reset();
        captcha.reset();
        service.reset();
        Foundation::Locale::setCurrent(std::nullopt);
        UIKit::UIScreen::main().reset();
        Foundation::Settings::shared().set(std::string(Vendor::ServiceDeviceRiskClient::hostSetting), std::nullopt);
        ShellFixture::TearDown();
        Net::Session::setDefaultTrustedCertificatesPem(std::nullopt);
    }

    LoginViewModel::Environment viewModelEnvironment() {
        auto environment = LoginViewModel::appEnvironment();
        environment.fetchDeviceId = []() -> Concurrency::Task<std::optional<std::string>> {
            co_return std::string("test-device");
        };
        environment.now = [this] {
            const double now = clientNow;
            clientNow += clientStep;
            return now;
        };
        // A captcha manager the test made goes in front of the provider sign-ins too.
        if (captcha) environment.captcha = [this]() -> CaptchaManager& { return *captcha; };
        return environment;
    }

    // A captcha manager of its own, in the given region, whose timer ticks when the test says.
    CaptchaManager& makeCaptcha(RegionManager::Region region = RegionManager::Region::CN,
                                bool hcaptcha = true) {
        CaptchaManager::Environment environment = CaptchaManager::appEnvironment();
        environment.fetchDeviceId = []() -> Concurrency::Task<std::optional<std::string>> {
            co_return std::string("test-device");
        };
        environment.region = [region] { return std::optional<RegionManager::Region>(region); };
        environment.hcaptchaEnabled = [hcaptcha] { return hcaptcha; };
        environment.now = [this] { return clientNow; };
        environment.everySecond = [this](std::function<void()> onTick) {
            auto slot = std::make_shared<std::function<void()>>(std::move(onTick));
            ticks.push_back(slot);
            return Combine::AnyCancellable([slot] { *slot = nullptr; });
        };
        captcha = std::make_unique<CaptchaManager>(environment);
        return *captcha;
    }
    // One second of every running cool-down timer.
    void tick() {
        for (const auto& slot : std::vector(ticks)) {
            if (*slot) (*slot)();
        }
    }

    // A login screen in the region, in a navigation controller that is the window's root.
    std::shared_ptr<LoginViewController> showLogin(RegionManager::Region region, bool guest = true) {
        setUpCarrierLogin(region);
        LoginViewController::Environment environment;
        environment.region = [region]() -> Concurrency::Task<RegionManager::Region> { co_return region; };
        environment.viewModel = viewModelEnvironment();
        environment.exitProcess = [this] { ++exits; };
        auto login = LoginViewController::make(guest, environment);
        navigation = std::make_shared<UIKit::UINavigationController>(login);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        Concurrency::MainActor::drain();
        window->layoutIfNeeded();
        return login;
    }

    // What the launch does once the terms are accepted: the carrier login's set-up in the region.
    static void setUpCarrierLogin(RegionManager::Region region) {
        VTCarrierLogin::resetSharedForTesting();
        auto environment = VTCarrierLogin::appEnvironment();
        environment.region = [region]() -> Concurrency::Task<RegionManager::Region> { co_return region; };
        VTCarrierLogin::setSharedEnvironment(std::move(environment));
        (void)Concurrency::spawnOnMainActor([]() -> Concurrency::Task<void> {
            auto setUp = VTCarrierLogin::shared().setUp();
            co_await std::move(setUp);
        });
    }

    std::vector<std::string> toastTexts() const {
        std::vector<std::string> texts;
        for (const auto& toast : toasts->toasts()) texts.push_back(toast.content);
        return texts;
    }
    std::string lastToast() const {
        const auto all = toasts->toasts();
        return all.empty() ? std::string() : all.back().content;
    }
    std::vector<std::string> stack() const {
        std::vector<std::string> names;
        if (!navigation) return names;
        for (const auto& controller : navigation->viewControllers())
            names.emplace_back(controller->className());
        return names;
    }
    // A new account owes its birthday: signed in, its step is on top.
    bool onBirthdayStep() const { return !stack().empty() && stack().back() == "LoginViewModel.BirthdayVC"; }
    // Waits for the model's last flow to end.
    void finishFlow(LoginViewModel& model) {
        ASSERT_TRUE(model.lastFlow);
        auto handle = *model.lastFlow;
        ASSERT_TRUE(Concurrency::runUntilFinished(handle));
        Concurrency::MainActor::drain();
    }

    // Takes the captcha host's one-time tokens, for tests that set up a captcha host.
    std::function<bool(const std::string&)> captchaTokens;
    double serviceNow = 1000;
    double clientNow = 50;
    // How far the model's clock moves at each reading.
    double clientStep = 0;
    int exits = 0;
    LocalService::PowService pow{server};
    // The certificate the test process trusts for the API host too.
    LocalService::TlsIdentity outsideIdentity = LoopbackTls::identity();
    LocalService::Server outside{LocalService::Server::Options{outsideIdentity, 0}};
    std::unique_ptr<LocalService::DeviceRiskService> deviceRisk;
    std::unique_ptr<LocalService::SignInService> service;
    std::unique_ptr<CaptchaManager> captcha;
    std::vector<std::shared_ptr<std::function<void()>>> ticks;
    std::shared_ptr<UIKit::UIWindowScene> scene = UIKit::UIWindowScene::make();
    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<UIKit::UINavigationController> navigation;
};
