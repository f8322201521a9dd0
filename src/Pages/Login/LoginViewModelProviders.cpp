// The sign-ins through outside identity providers: Sign in with Apple (with the number binding of a
// new account) and Google sign-in (behind the region's captcha).
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/vendor/GoogleSignInClient.hpp"
#include "src/Pages/Login/AppleLoginController.hpp"
#include "src/Pages/Login/Captcha/CaptchaManager.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/Pages/Login/LoginViewModel.hpp"
#include "src/Pages/Login/PasscodeVerifyViewController.hpp"
#include "src/events/VTEvent.hpp"
#include "src/network/GuestApi.hpp"
#include "src/network/ToastSink.hpp"
#include "src/network/UnexpectedBizCodeToast.hpp"

#include <cmath>

namespace {

constexpr const char* providerAreaCode = "+86";

std::int64_t millisecondsBetween(double from, double to) {
    return static_cast<std::int64_t>(std::floor((to - from) * 1000));
}

void showToastKey(const char* key) {
    ToastSink::showText(Foundation::localizedString(key), std::nullopt);
}

// The Google client's error code as reported; nothing for a cancel.
std::optional<std::int64_t> googleReportedCode(std::int64_t code) {
    switch (code) {
        case -5:
            return std::nullopt;
        case -1:
        case -2:
        case -4:
        case -6:
        case -8:
        case -9:
            return code;
        default:
            return 1;
    }
}

}  // namespace

void LoginViewModel::loginWithApple(RegionManager::Region region) {
    const auto screen = std::dynamic_pointer_cast<LoginViewController>(delegate.lock());
    if (!screen) return;
    const std::weak_ptr<LoginViewModel> weak = weak_from_this();
    if (!screen->confirmAgreement(false, [weak, region] {
            if (const auto self = weak.lock()) self->loginWithApple(region);
        }))
        return;
    VTEvent::trackLoginButtonClick(VTEvent::Properties::LoginButtonName::appleLogin,
                                   VTEvent::Properties::PageName::loginEntry);
    isAppleLogingin = true;
    const Vendor::AppleSignInClient::Request request{true, true};
    const double startedAt = environment_.now();
    auto controller = std::make_shared<AppleLoginController>(
        request, [weak, startedAt, region](const AppleLoginController::Result& result) {
            if (const auto self = weak.lock()) self->completeAppleAuthorization(result, startedAt, region);
        });
    controller->performRequests(*screen);
}

void LoginViewModel::completeAppleAuthorization(
    const std::expected<Vendor::AppleSignInClient::Credential, Vendor::AppleSignInClient::Error>& result,
    double startedAt, RegionManager::Region region) {
    using Sdk = VTEvent::LoginSdkRequestType;
    const auto elapsed = millisecondsBetween(startedAt, environment_.now());
    if (!result) {
        VTEvent::trackLoginSdkRequestResult(Sdk::appleSignin, false, result.error().code, elapsed);
        isAppleLogingin = false;
        return;
    }
    const auto refuse = [&](std::int64_t code, const char* toast) {
        VTEvent::trackLoginSdkRequestResult(Sdk::appleSignin, false, code, elapsed);
        showToastKey(toast);
        isAppleLogingin = false;
    };
    if (!result->isAppleIDCredential) return refuse(1, "appleSignInUnexpectedCredential");
    if (!result->identityToken) return refuse(2, "appleSignInMissingIdTokenToast");
    if (!Foundation::isValidUTF8(*result->identityToken)) return refuse(3, "appleSignInInvalidIdTokenToast");
    VTEvent::trackLoginSdkRequestResult(Sdk::appleSignin, true, std::nullopt, elapsed);
    // The service step holds the model weakly: a sign-in that ends after the login screen has gone
    // leaves no trace.
    const std::weak_ptr<LoginViewModel> weak = weak_from_this();
    lastFlow = Concurrency::spawnOnMainActor(
        [weak, token = *result->identityToken, region]() -> Concurrency::Task<void> {
            std::optional<Concurrency::Task<void>> step;
            if (const auto self = weak.lock()) step.emplace(self->loginWithAppleToken(token, region));
            if (step) co_await std::move(*step);
        });
}

Concurrency::Task<void> LoginViewModel::loginWithAppleToken(std::string idToken,
                                                            RegionManager::Region region) {
    namespace Cases = AppModels::Response::UsersOauthAppleLoginCases;
    // Nothing of the model is touched after a wait except through a fresh lock of it.
    const std::weak_ptr<LoginViewModel> weak = weak_from_this();
    const auto now = environment_.now;
    const auto guestApi = environment_.guestApi;
    bool success = false;
    const double startedAt = now();
    auto fetch = environment_.fetchDeviceId();
    const auto deviceId = co_await std::move(fetch);
    if (deviceId) {
        auto send = guestApi()->usersOauthAppleLogin(*deviceId, std::move(idToken));
        const auto result = co_await std::move(send);
        if (!result) {
            result.error().showDefaultToast(false);
        } else if (const auto self = weak.lock()) {
            if (const auto* existing = std::get_if<Cases::ExistingUser>(&*result)) {
                success = true;
                self->didLogin(existing->user);
            } else if (const auto* binding = std::get_if<Cases::NeedBindingMobile>(&*result)) {
                success = true;
                if (const auto screen = self->delegate.lock()) {
                    if (auto* navigation = screen->navigationController())
                        navigation->pushViewController(
                            PasscodeVerifyViewController::make(
                                self, PasscodeVerifyTypes::BindApple{binding->signature}, region),
                            true);
                }
            } else if (const auto* unexpected = std::get_if<Cases::UnexpectedCode>(&*result)) {
                UnexpectedBizCodeToast::schedule(unexpected->error);
            } else if (const auto* failed = std::get_if<Cases::ErrorCode>(&*result)) {
                failed->code.showToast();
            } else if (std::holds_alternative<Cases::MissingUser>(*result)) {
                showToastKey("appleSignInMissingUserDataToast");
            } else {
                showToastKey("appleSignInMissingSignatureToast");
            }
        }
    }
    const auto self = weak.lock();
    if (!self) co_return;
    self->isAppleLogingin = false;
    VTEvent::trackLoginRequestResult(VTEvent::Properties::LoginRequestType::loginApple, success,
                                     millisecondsBetween(startedAt, now()));
}

void LoginViewModel::verifyAppleMobile(const std::string& signature, const std::string& mobile,
                                       const std::string& passcode) {
    runGuarded(isCheckingPasscode, VTEvent::Properties::PageName::appleVerification,
               VTEvent::Properties::LoginRequestType::appleMobileVerification,
               [this, signature, mobile, passcode](std::shared_ptr<Flow> flow) {
                   return appleMobileFlow(std::move(flow), signature, mobile, passcode);
               });
}

Concurrency::Task<void> LoginViewModel::appleMobileFlow(std::shared_ptr<Flow> flow, std::string signature,
                                                        std::string mobile, std::string passcode) {
    namespace Cases = AppModels::Response::UsersOauthAppleMobileVerificationCases;
    AppModels::Request::UsersOauthAppleMobileVerification request{std::move(signature), std::move(mobile),
                                                                  providerAreaCode, std::move(passcode)};
    auto send = environment_.guestApi()->usersOauthAppleMobileVerification(std::move(request));
    const auto result = co_await std::move(send);
    if (!result) {
        result.error().showDefaultToast(false);
        co_return;
    }
    if (const auto* user = std::get_if<Cases::User>(&*result)) {
        flow->success = true;
        didLogin(user->user);
    } else if (const auto* failed = std::get_if<Cases::ErrorCode>(&*result)) {
        const auto code = failed->code.rawValue;
        if (code != 0 && code != 1000 && code != 1001) failed->code.showToast();
    } else if (const auto* unexpected = std::get_if<Cases::UnexpectedCode>(&*result)) {
        UnexpectedBizCodeToast::schedule(unexpected->error);
    }
}

void LoginViewModel::loginWithGoogle() {
    const auto screen = std::dynamic_pointer_cast<LoginViewController>(delegate.lock());
    if (!screen) return;
    const std::weak_ptr<LoginViewModel> weak = weak_from_this();
    if (!screen->confirmAgreement(false, [weak] {
            if (const auto self = weak.lock()) self->loginWithGoogle();
        }))
        return;
    // The task holds the screen and the model until it ends.
    lastFlow =
        Concurrency::spawnOnMainActor([self = shared_from_this(), screen]() -> Concurrency::Task<void> {
            auto run = self->runGoogleSignIn(screen);
            co_await std::move(run);
        });
}

Concurrency::Task<void> LoginViewModel::runGoogleSignIn(std::shared_ptr<UIKit::UIViewController> presenter) {
    using Sdk = VTEvent::LoginSdkRequestType;
    VTEvent::trackLoginButtonClick(VTEvent::Properties::LoginButtonName::googleLogin,
                                   VTEvent::Properties::PageName::loginEntry);
    std::string rid;
    std::string hcaptchaToken;
    if (environment_.googleSignInCaptchaEnabled()) {
        auto& captcha = environment_.captcha();
        if (captcha.usesInternationalCaptcha()) {
            const auto theme =
                presenter->traitCollection().userInterfaceStyle == UIKit::UIUserInterfaceStyle::dark
                    ? UIKit::UIUserInterfaceStyle::dark
                    : UIKit::UIUserInterfaceStyle::light;
            auto validate = captcha.validateHCaptcha(theme);
            const auto token = co_await std::move(validate);
            if (token)
                hcaptchaToken = *token;
            else
                Foundation::log(Foundation::LogLevel::info, "google sign-in: the captcha gave no token");
        } else {
            auto request = captcha.requestRid();
            const auto answer = co_await std::move(request);
            if (!answer) co_return;
            rid = *answer;
        }
    }
    isGoogleLogingin = true;
    const double startedAt = environment_.now();
    auto body =
        [presenter](
            Concurrency::CheckedContinuation<
                std::expected<Vendor::GoogleSignInClient::SignInResult, Vendor::GoogleSignInClient::Error>>
                continuation) {
            Vendor::GoogleSignInClient::shared()->signIn(*presenter, [continuation](auto answer) {
                Concurrency::MainActor::post(
                    [continuation, answer = std::move(answer)] { continuation.resume(answer); });
            });
        };
    const auto signedIn = co_await Concurrency::withCheckedContinuation<
        std::expected<Vendor::GoogleSignInClient::SignInResult, Vendor::GoogleSignInClient::Error>>(
        "LoginViewModel.runGoogleSignIn", std::move(body));
    const auto elapsed = millisecondsBetween(startedAt, environment_.now());
    if (!signedIn) {
        if (const auto code = googleReportedCode(signedIn.error().code)) {
            VTEvent::trackLoginSdkRequestResult(Sdk::googleSignin, false, *code, elapsed);
            showToastKey("googleSignInSdkErrorToast");
        }
        isGoogleLogingin = false;
        co_return;
    }
    VTEvent::trackLoginSdkRequestResult(Sdk::googleSignin, true, std::nullopt, elapsed);
    if (!signedIn->idToken) {
        VTEvent::trackLoginSdkRequestResult(Sdk::googleSignin, false, 2,
                                            millisecondsBetween(startedAt, environment_.now()));
        showToastKey("googleSignInMissingIdTokenToast");
        isGoogleLogingin = false;
        co_return;
    }
    auto step = loginWithGoogleToken(*signedIn->idToken, rid, hcaptchaToken);
    co_await std::move(step);
    isGoogleLogingin = false;
}

Concurrency::Task<void> LoginViewModel::loginWithGoogleToken(std::string idToken, std::string rid,
                                                             std::string hcaptchaToken) {
    namespace Cases = AppModels::Response::UsersOauthGoogleLoginCases;
    auto fetch = environment_.fetchDeviceId();
    const auto deviceId = co_await std::move(fetch);
    if (!deviceId) co_return;
    const double startedAt = environment_.now();
    AppModels::Request::UsersUauthGoogleLogin request;
    request.device_id = *deviceId;
    request.id_token = std::move(idToken);
    request.os = "ios";
    request.shumei_verification = {std::move(rid), environment_.captcha().captchaRegion()};
    request.hcaptcha_token = std::move(hcaptchaToken);
    auto send = environment_.guestApi()->usersOauthGoogleLogin(std::move(request));
    const auto result = co_await std::move(send);
    if (!result) {
        result.error().showDefaultToast(false);
        VTEvent::trackLoginRequestResult(VTEvent::Properties::LoginRequestType::loginGoogle, false,
                                         millisecondsBetween(startedAt, environment_.now()));
        co_return;
    }
    bool success = false;
    if (const auto* user = std::get_if<Cases::User>(&*result)) {
        success = true;
        didLogin(user->user);
    } else if (const auto* failed = std::get_if<Cases::ErrorCode>(&*result)) {
        failed->code.showToast();
    } else if (const auto* unexpected = std::get_if<Cases::UnexpectedCode>(&*result)) {
        UnexpectedBizCodeToast::schedule(unexpected->error);
    } else {
        showToastKey("googleSignInMissingUserDataToast");
    }
    VTEvent::trackLoginRequestResult(VTEvent::Properties::LoginRequestType::loginGoogle, success,
                                     millisecondsBetween(startedAt, environment_.now()));
}
