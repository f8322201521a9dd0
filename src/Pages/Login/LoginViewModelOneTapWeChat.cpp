// The sign-ins through outside clients: the carrier's one-tap login and WeChat.
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/Pages/Login/LoginViewModel.hpp"
#include "src/Pages/Login/PasscodeVerifyViewController.hpp"
#include "src/Pages/Login/Providers/WXAdapter.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/events/VTEvent.hpp"
#include "src/models/AppModels/User.hpp"
#include "src/network/GuestApi.hpp"
#include "src/network/ToastSink.hpp"
#include "src/network/UnexpectedBizCodeToast.hpp"

#include <cmath>

namespace {

// Drops the fraction: from 2.0 to 3.2345 seconds gives 1234. Both arguments must come from the
// same monotonic clock, here environment_.now.
std::int64_t millisecondsSince(double start, double now) {
    return static_cast<std::int64_t>(std::trunc((now - start) * 1000));
}

// Null when the delegate is gone or is some other kind of screen. The cast is needed because the
// agreement prompt belongs to LoginViewController, while the delegate is stored as a plain view
// controller.
std::shared_ptr<LoginViewController> loginScreen(const std::weak_ptr<UIKit::UIViewController>& delegate) {
    return std::dynamic_pointer_cast<LoginViewController>(delegate.lock());
}

}  // namespace

// The switch and the region are tested before the carrier client is touched, so a user outside
// mainland China causes no carrier request and no event.
Concurrency::Task<std::optional<VTCarrierLogin::PreloginResponse>> LoginViewModel::preloginIfEnabled(
    RegionManager::Region region) {
    if (!AppSettings::oneTapLoginEnabled().value()) co_return std::nullopt;
    if (region != RegionManager::Region::CN) co_return std::nullopt;
    // Taken after the checks, so the tracked time covers the carrier's answer alone.
    const double start = environment_.now();
    auto request = VTCarrierLogin::shared().prelogin();
    const auto result = co_await std::move(request);
    const auto elapsed = millisecondsSince(start, environment_.now());
    if (!result) {
        VTEvent::trackLoginSdkRequestResult(VTEvent::LoginSdkRequestType::oneTapPreverify, false, result.error().code(), elapsed);
        // The failure goes to the events only. The caller gets the same empty result as when
        // one-tap login is switched off.
        co_return std::nullopt;
    }
    VTEvent::trackLoginSdkRequestResult(VTEvent::LoginSdkRequestType::oneTapPreverify, true, std::nullopt, elapsed);
    co_return *result;
}

void LoginViewModel::oneTapLogin() {
    // Stops when another guarded sign-in or an earlier one-tap run is still in progress.
    if (isLogining || isOneTapLogingin.wrappedValue()) return;
    const auto screen = loginScreen(delegate);
    if (!screen) return;
    const std::weak_ptr<LoginViewModel> weak = weak_from_this();
    (void)screen->confirmAgreement(true, [weak] {
        const auto self = weak.lock();
        if (!self) return;
        // The flags go up inside the callback, so an alert that never runs it leaves no flag set
        // and the buttons usable.
        self->isLogining = true;
        self->isOneTapLogingin.setWrappedValue(true);
        // The closure holds the model strongly, since oneTapFlow goes on using its members after
        // each wait.
        self->lastFlow = Concurrency::spawnOnMainActor([self] { return self->oneTapFlow(); });
    });
}

// Works in two timed steps, the carrier's token and then its exchange for the user, each with its
// own result event. It does not go through runGuarded, so it tracks its events and lowers its
// flags itself.
Concurrency::Task<void> LoginViewModel::oneTapFlow() {
    VTEvent::trackLoginButtonClick(VTEvent::Properties::LoginButtonName::oneTapLogin,
                                   VTEvent::Properties::PageName::loginEntry);
    const double tokenStart = environment_.now();
    auto request = VTCarrierLogin::shared().getToken();
    const auto token = co_await std::move(request);
    // Both ways out of the flow call this. An added early return without it would leave isLogining
    // true, and the guard in oneTapLogin would then refuse every later tap.
    const auto finish = [this] {
        isLogining = false;
        isOneTapLogingin.setWrappedValue(false);
    };
    if (!token) {
        VTEvent::trackLoginSdkRequestResult(VTEvent::LoginSdkRequestType::oneTapVerify, false, token.error().code(),
                                            millisecondsSince(tokenStart, environment_.now()));
        auto text = Foundation::localizedString("oneClickLoginErrorToast");
        // Only an internal error adds its number to the text: code 7 appends "(F7)". Other errors
        // show the plain message.
        if (const auto* internal =
                std::get_if<VTCarrierLogin::VerifyError::InternalError>(&token.error().value))
            text += "(F" + std::to_string(internal->error.code) + ")";
        ToastSink::showText(text, std::nullopt);
        finish();
        co_return;
    }
    VTEvent::trackLoginSdkRequestResult(VTEvent::LoginSdkRequestType::oneTapVerify, true, std::nullopt,
                                        millisecondsSince(tokenStart, environment_.now()));
    // A fresh start time keeps the wait for the carrier out of the service request's figure.
    const double requestStart = environment_.now();
    auto send = environment_.guestApi()->oneTapLogin(token->token, token->opToken,
                                                     std::string(VTCarrierLogin::toRaw(token->channel)));
    const auto result = co_await std::move(send);
    // Stays false on each path that shows or schedules a toast, and so decides what the event
    // below reports.
    bool success = false;
    if (!result) {
        result.error().showDefaultToast(false);
    } else if (const auto code = result->bizCode; code == 0 || code == 1) {
        // Codes 0 and 1 both carry a user and sign in the same way; data that fails to decode
        // still counts as a failure.
        const auto payload = result->decodeBizData();
        if (!payload) {
            payload.error().showDefaultToast(false);
        } else {
            success = true;
            didLogin(AppModels::User(payload->user));
        }
    } else if (const auto known = result->knownBizCode()) {
        known->showToast();
    } else {
        UnexpectedBizCodeToast::schedule(known.error());
    }
    // Measured after the branches, so on success the time also includes decoding and the call to
    // didLogin.
    VTEvent::trackLoginRequestResult(VTEvent::Properties::LoginRequestType::loginOneTap, success,
                                     millisecondsSince(requestStart, environment_.now()));
    finish();
}

// Asks for agreement, then sends the user to WeChat. The answer comes back through a callback and
// continues in completeWechatAuthorization.
void LoginViewModel::loginWithWechat(RegionManager::Region region) {
    if (isWXLogingin.wrappedValue()) return;
    const auto screen = loginScreen(delegate);
    if (!screen) return;
    const std::weak_ptr<LoginViewModel> weak = weak_from_this();
    // A false result ends this pass. The callback then starts the method again from the top with
    // the same region, so the flag and the screen are checked anew.
    if (!screen->confirmAgreement(false, [weak, region] {
            if (const auto self = weak.lock()) self->loginWithWechat(region);
        }))
        return;
    // A pass stopped by the agreement has already returned, so the click is tracked only by the
    // pass that sends the request.
    VTEvent::trackLoginButtonClick(VTEvent::Properties::LoginButtonName::wechatLogin,
                                   VTEvent::Properties::PageName::loginEntry);
    const double sentAt = environment_.now();
    WXAdapter::requestAuthorization([weak, sentAt](const Vendor::WeChatClient::AuthResponse& response) {
        const auto self = weak.lock();
        // The answer may come much later, after the user has been in another app. It is dropped
        // when the model or its login screen no longer exists.
        if (!self || !self->delegate.lock()) return;
        self->completeWechatAuthorization(response, sentAt);
    });
}

void LoginViewModel::completeWechatAuthorization(const Vendor::WeChatClient::AuthResponse& response,
                                                 double sentAt) {
    auto self = shared_from_this();
    // Copied because response is only a reference, which may be gone by the time the task runs.
    auto code = response.code;
    lastFlow = Concurrency::spawnOnMainActor([self, code, sentAt]() -> Concurrency::Task<void> {
        // Covers the whole trip to WeChat, including the user's time there: sent at 100.0 and
        // handled at 104.25 gives 4250.
        const auto sdkTime = millisecondsSince(sentAt, self->environment_.now());
        // No code means there is nothing to exchange. The flow ends before isWXLogingin is raised,
        // so there is no flag to lower.
        if (!code) {
            VTEvent::trackLoginSdkRequestResult(VTEvent::LoginSdkRequestType::wechatSignin, false, 1, sdkTime);
            ToastSink::showText(Foundation::localizedString("wechatSignInMissingCodeToast"), std::nullopt);
            co_return;
        }
        VTEvent::trackLoginSdkRequestResult(VTEvent::LoginSdkRequestType::wechatSignin, true, std::nullopt, sdkTime);
        auto exchange = self->wechatExchange(*code, sentAt);
        co_await std::move(exchange);
    });
}

// Exchanges WeChat's code for a user or, for a new account, a signature to bind a mobile number
// with. The flag is raised here, so each return must lower it.
Concurrency::Task<void> LoginViewModel::wechatExchange(std::string code, double) {
    isWXLogingin.setWrappedValue(true);
    auto fetch = environment_.fetchDeviceId();
    const auto deviceId = co_await std::move(fetch);
    // No request was sent, so no request result is tracked.
    if (!deviceId) {
        isWXLogingin.setWrappedValue(false);
        co_return;
    }
    const double start = environment_.now();
    auto send = environment_.guestApi()->usersOauthWechatLogin(*deviceId, std::move(code));
    const auto result = co_await std::move(send);
    using Login = AppModels::Response::UsersOauthWechatLogin;
    // There is no value to inspect after a failed request, so this path tracks its event and
    // lowers the flag before returning.
    if (!result) {
        result.error().showDefaultToast(false);
        VTEvent::trackLoginRequestResult(VTEvent::Properties::LoginRequestType::loginWechat, false,
                                         millisecondsSince(start, environment_.now()));
        isWXLogingin.setWrappedValue(false);
        co_return;
    }
    bool success = false;
    if (const auto* existing = std::get_if<Login::ExistingUser>(&result->value)) {
        success = true;
        didLogin(existing->user);
    } else if (const auto* fresh = std::get_if<Login::NewUser>(&result->value)) {
        // Counted as a success because the service accepted the code, although nobody is signed in
        // until a number is bound. It holds even if the login screen is gone and nothing can be
        // pushed.
        success = true;
        const auto screen = delegate.lock();
        if (auto* navigation = screen ? screen->navigationController() : nullptr) {
            // The signature goes with the screen because the later mobile request has to present
            // it. The fixed region matches the +86 that wechatMobileFlow sends.
            navigation->pushViewController(
                PasscodeVerifyViewController::make(shared_from_this(),
                                                   PasscodeVerifyTypes::BindWechat{fresh->signature},
                                                   RegionManager::Region::CN),
                true);
        }
    } else if (const auto* failed = std::get_if<Login::ErrorCode>(&result->value)) {
        failed->code.showToast();
    } else if (const auto* unexpected = std::get_if<Login::UnexpectedCode>(&result->value)) {
        UnexpectedBizCodeToast::schedule(unexpected->error);
    } else if (std::holds_alternative<Login::MissingUserData>(result->value)) {
        ToastSink::showText(Foundation::localizedString("wechatSignInMissingUserDataToast"), std::nullopt);
    } else {
        // The last branch takes whatever the tests above did not match, so a new alternative in
        // the response needs its own test or it would show this message.
        ToastSink::showText(Foundation::localizedString("wechatSignInMissingSignatureToast"), std::nullopt);
    }
    VTEvent::trackLoginRequestResult(VTEvent::Properties::LoginRequestType::loginWechat, success,
                                     millisecondsSince(start, environment_.now()));
    isWXLogingin.setWrappedValue(false);
}

// Runs the phone step under the shared guard, which raises the flag and handles the tap event and
// the finish. The strings are captured by value because the references may not outlive this call,
// while the task does.
void LoginViewModel::verifyWechatMobile(const std::string& signature, const std::string& mobile,
                                        const std::string& passcode) {
    runGuarded(isCheckingPasscode, VTEvent::Properties::PageName::wechatVerification,
               VTEvent::Properties::LoginRequestType::wechatMobileVerification,
               [this, signature, mobile, passcode](std::shared_ptr<Flow> flow) {
                   return wechatMobileFlow(std::move(flow), signature, mobile, passcode);
               });
}

// Binds the number to the WeChat account and signs the user in. It reports only through
// flow->success, leaving flags and the result event to runGuarded.
Concurrency::Task<void> LoginViewModel::wechatMobileFlow(std::shared_ptr<Flow> flow, std::string signature,
                                                         std::string mobile, std::string passcode) {
    AppModels::Request::UsersOauthWechatMobileVerification request{std::move(signature), std::move(mobile),
                                                                   "+86", std::move(passcode)};
    auto send = environment_.guestApi()->usersOauthWechatMobileVerification(std::move(request));
    const auto result = co_await std::move(send);
    using Verification = AppModels::Response::UsersOauthWechatMobileVerification;
    if (!result) {
        result.error().showDefaultToast(false);
        co_return;
    }
    if (const auto* signedIn = std::get_if<Verification::User>(&result->value)) {
        // Set only when the service returned a user; a failed request or an error code leaves it
        // false for the finish step.
        flow->success = true;
        didLogin(signedIn->user);
    } else if (const auto* failed = std::get_if<Verification::ErrorCode>(&result->value)) {
        // The code type shows nothing for 0, 1000 and 1001.
        failed->code.showToast();
    } else if (const auto* unexpected = std::get_if<Verification::UnexpectedCode>(&result->value)) {
        UnexpectedBizCodeToast::schedule(unexpected->error);
    }
}
