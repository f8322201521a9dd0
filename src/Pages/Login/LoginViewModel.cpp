#include "src/Pages/Login/LoginViewModel.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "src/Pages/Login/Captcha/CaptchaManager.hpp"
#include "src/Pages/Login/ChangePasswordViewController.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/Pages/Login/LoginViewModelBirthdayVC.hpp"
#include "src/Pages/Login/ViewModel/DeviceIdSource.hpp"
#include "src/Pages/Session/SessionViewController.hpp"
#include "src/Pages/Welcome/WelcomeViewController.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/GuestContext.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/events/VTEvent.hpp"
#include "src/storage/APPKVStorage.hpp"

#include <cmath>

LoginViewModel::Environment LoginViewModel::appEnvironment() {
    Environment environment;
    environment.guestApi = [] { return GuestContext::shared().api; };
    environment.fetchDeviceId = [] { return DeviceIdSource::fetchDeviceId(); };
    environment.login = [](const AppModels::User& user) { return AccountManager::shared().login(user); };
    environment.now = [] { return Concurrency::currentMediaTime(); };
    environment.region = &RegionManager::sharedRegion;
    environment.localeIdentifier = [] { return Foundation::Locale::current().identifier(); };
    environment.makeChangePasswordScreen = [](const std::shared_ptr<LoginViewModel>& vm,
                                              const CaptchaManagerTypes::Account& account,
                                              const std::string& passcode) -> std::shared_ptr<UIKit::UIViewController> {
        return ChangePasswordViewController::make(vm, account, passcode);
    };
    environment.captcha = []() -> CaptchaManager& { return CaptchaManager::shared(); };
    environment.googleSignInCaptchaEnabled = [] { return AppSettings::enableGoogleSignInCaptcha().value(); };
    return environment;
}

std::shared_ptr<LoginViewModel> LoginViewModel::make(std::weak_ptr<UIKit::UIViewController> delegate,
                                                     Environment environment) {
    auto model = std::make_shared<LoginViewModel>(Token{}, std::move(delegate), std::move(environment));
    const std::weak_ptr<LoginViewModel> weak = model;
    // Two four-way ORs chained with the last flag; every flag sends its value on subscription.
    const auto providers = isAnyOf(model->isAppleLogingin, model->isOneTapLogingin, model->isWXLogingin,
                                   model->isGoogleLogingin);
    const auto own =
        providers.combineLatest(model->isPasswordLogingin.publisher())
            .combineLatest(model->isCheckingPasscode.publisher())
            .combineLatest(model->isChangingPassword.publisher())
            .map([](const auto& v) {
                return anyFlagSet(v.first.first.first, v.first.first.second, v.first.second, v.second);
            });
    model->disableLoginListener_ =
        own.combineLatest(model->isSigningUp.publisher())
            .map([](const std::pair<bool, bool>& v) { return v.first || v.second; })
            .sink([weak](bool disabled) {
                if (const auto self = weak.lock()) self->disableLogin = disabled;
            });
    return model;
}

Combine::Publisher<bool, Combine::Never> LoginViewModel::isAnyOf(const CurrentValuePublished<bool>& a,
                                                                 const CurrentValuePublished<bool>& b,
                                                                 const CurrentValuePublished<bool>& c,
                                                                 const CurrentValuePublished<bool>& d) {
    return a.publisher()
        .combineLatest(b.publisher())
        .combineLatest(c.publisher())
        .combineLatest(d.publisher())
        .map([](const auto& v) {
            return anyFlagSet(v.first.first.first, v.first.first.second, v.first.second, v.second);
        });
}

LoginViewModel::LoginViewModel(Token, std::weak_ptr<UIKit::UIViewController> delegate,
                               Environment environment)
    : delegate(std::move(delegate)), environment_(std::move(environment)) {}

void LoginViewModel::runGuarded(const CurrentValuePublished<bool>& flag,
                                VTEvent::Properties::PageName pageName,
                                VTEvent::Properties::LoginRequestType requestType,
                                std::function<Concurrency::Task<void>(std::shared_ptr<Flow>)> body) {
    if (isLogining || flag.wrappedValue()) return;
    isLogining = true;
    flag.setWrappedValue(true);
    VTEvent::trackLoginButtonClick(VTEvent::Properties::LoginButtonName::confirm, pageName);
    auto self = shared_from_this();
    lastFlow = Concurrency::spawnOnMainActor(
        [self, flag, requestType, body = std::move(body)]() -> Concurrency::Task<void> {
            auto flow = std::make_shared<Flow>();
            flow->startedAt = self->environment_.now();
            auto run = body(flow);
            co_await std::move(run);
            // The finish step: every path of the flow ends here.
            self->isLogining = false;
            flag.setWrappedValue(false);
            const auto elapsed =
                static_cast<std::int64_t>(std::floor((self->environment_.now() - flow->startedAt) * 1000));
            VTEvent::trackLoginRequestResult(requestType, flow->success, elapsed);
        });
}

void LoginViewModel::loginWithPassword(const std::string& email, const std::string& mobile,
                                       const std::string& password) {
    runGuarded(isPasswordLogingin, VTEvent::Properties::PageName::passwordLogin,
               VTEvent::Properties::LoginRequestType::loginByPassword,
               [this, email, mobile, password](std::shared_ptr<Flow> flow) {
                   return passwordFlow(std::move(flow), email, mobile, password);
               });
}

void LoginViewModel::loginWithCode(const std::string& mobile, const std::string& passcode) {
    runGuarded(isCheckingPasscode, VTEvent::Properties::PageName::smsLogin,
               VTEvent::Properties::LoginRequestType::loginByMobileSms,
               [this, mobile, passcode](std::shared_ptr<Flow> flow) {
                   return codeFlow(std::move(flow), mobile, passcode);
               });
}

void LoginViewModel::checkResetPasscode(const CaptchaManagerTypes::Account& account,
                                        const std::string& passcode) {
    runGuarded(isCheckingPasscode, VTEvent::Properties::PageName::resetPasswordVerify,
               account.isEmail() ? VTEvent::Properties::LoginRequestType::checkEmailCode
                                 : VTEvent::Properties::LoginRequestType::checkSmsCode,
               [this, account, passcode](std::shared_ptr<Flow> flow) {
                   return checkResetFlow(std::move(flow), account, passcode);
               });
}

void LoginViewModel::resetPassword(const CaptchaManagerTypes::Account& account, const std::string& passcode,
                                   const std::string& password) {
    runGuarded(isChangingPassword, VTEvent::Properties::PageName::resetPassword,
               account.isEmail() ? VTEvent::Properties::LoginRequestType::emailResetPassword
                                 : VTEvent::Properties::LoginRequestType::mobileResetPassword,
               [this, account, passcode, password](std::shared_ptr<Flow> flow) {
                   return resetFlow(std::move(flow), account, passcode, password);
               });
}

void LoginViewModel::signUp(const std::string& email, const std::string& passcode, const std::string& password) {
    runGuarded(isSigningUp, VTEvent::Properties::PageName::register_,
               VTEvent::Properties::LoginRequestType::register_,
               [this, email, passcode, password](std::shared_ptr<Flow> flow) {
                   return signUpFlow(std::move(flow), email, passcode, password);
               });
}

void LoginViewModel::submitPasscode(const PasscodeVerifyContext& context) {
    if (!context.account) return;
    const auto& account = *context.account;
    if (std::holds_alternative<PasscodeVerifyTypes::ForgotPassword>(context.usage)) {
        checkResetPasscode(account, context.passcode);
    } else if (std::holds_alternative<PasscodeVerifyTypes::Login>(context.usage)) {
        loginWithCode(account.text, context.passcode);
    } else if (const auto* apple = std::get_if<PasscodeVerifyTypes::BindApple>(&context.usage)) {
        verifyAppleMobile(apple->signature, account.text, context.passcode);
    } else if (const auto* wechat = std::get_if<PasscodeVerifyTypes::BindWechat>(&context.usage)) {
        verifyWechatMobile(wechat->signature, account.text, context.passcode);
    }
    // The number-change steps belong to the account screen's model: nothing here.
}

void LoginViewModel::didLogin(const AppModels::User& user) {
    const auto screen = delegate.lock();
    if (!screen) return;
    const auto context = environment_.login(user);
    auto* navigation = screen->navigationController();
    if (!context || !navigation) return;
    if (context->user().needBirthday.value_or(false)) {
        // Above the sign-in screens, which its back action returns to.
        navigation->pushViewController(
            std::make_shared<BirthdayVC>(context, std::dynamic_pointer_cast<LoginViewController>(screen)), true);
        return;
    }
    showChatOrWelcome(*navigation);
}

void LoginViewModel::showChatOrWelcome(UIKit::UINavigationController& navigation) {
    if (APPKVStorage::shared().appWelcomeShowed()) {
        navigation.setViewControllers({SessionViewController::make()}, true);
        return;
    }
    const auto weakNavigation = std::weak_ptr<UIKit::UIViewController>(
        std::static_pointer_cast<UIKit::UIViewController>(navigation.shared_from_this()));
    navigation.setViewControllers(
        {std::make_shared<WelcomeViewController>([weakNavigation] {
            const auto controller = weakNavigation.lock();
            auto* target =
                controller ? dynamic_cast<UIKit::UINavigationController*>(controller.get()) : nullptr;
            if (!target) return;
            auto& storage = APPKVStorage::shared();
            storage.objectWillChange().send();
            storage.setAppWelcomeShowed(true);
            target->setViewControllers({SessionViewController::make()}, true);
        })},
        true);
}
