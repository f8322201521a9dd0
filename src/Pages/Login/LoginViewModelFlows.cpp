/*
 * Runs the requests behind password, code and sign-up sign-ins and the two reset steps, taking
 * each answer through the same stages: request error, then business code, then, for a sign-in,
 * user data. The first stage that fails handles its toast and ends the flow. The shared Flow
 * carries the outcome back to the caller: success stays false on an early return and is set only
 * once the stages are passed. Sign-ins finish in didLogin; the reset steps sign nobody in and only
 * move between screens.
 */
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "src/Pages/Login/LoginViewModel.hpp"
#include "src/foundation/PresentationHelpers.hpp"
#include "src/models/AppModels/User.hpp"
#include "src/network/GuestApi.hpp"
#include "src/network/ResponseBodyExcerpt.hpp"
#include "src/network/ToastSink.hpp"
#include "src/network/UnexpectedBizCodeToast.hpp"

// The flows that sign in with the service's own credentials, and the forgotten password's two steps.
// Each runs inside a guarded flow's task; the finish step is the caller's.

namespace {

// Sent with the password sign-in, whether an email or a mobile number was given, and with both
// mobile reset requests.
constexpr const char* loginFlowAreaCode = "+86";

// A code split's answer: the unknown code's deferred toast, else the known code's own toast.
template <class C>
std::optional<C> showSplitOutcome(
    const std::expected<AccountEndpointFrame::CodeSplit<C>, Http::BizResponseError>& result) {
    // The outer level fails when the request itself failed, the inner one when the service
    // answered with a code that C does not know.
    if (!result) {
        result.error().showDefaultToast(false);
        return std::nullopt;
    }
    if (!*result) {
        UnexpectedBizCodeToast::schedule(result->error());
        return std::nullopt;
    }
    // The first star opens the request's result, the second the code split. A known code is
    // returned whatever its value, so callers must still compare it with 0.
    const C code = **result;
    code.showToast();
    return code;
}

}  // namespace

// Signs in with whichever of email and mobile the caller filled in; both are passed on as given.
Concurrency::Task<void> LoginViewModel::passwordFlow(std::shared_ptr<Flow> flow, std::string email,
                                                     std::string mobile, std::string password) {
    auto fetch = environment_.fetchDeviceId();
    const auto deviceId = co_await std::move(fetch);
    // Ends without a toast, as the identifier's source has already told the user; success stays
    // false.
    if (!deviceId) co_return;
    AppModels::Request::UsersLogin request{std::move(email), std::move(mobile), std::move(password),
                                           loginFlowAreaCode, *deviceId};
    auto send = environment_.guestApi()->usersLogin(std::move(request));
    const auto result = co_await std::move(send);
    if (!result) {
        result.error().showDefaultToast(false);
        co_return;
    }
    const auto code = result->bizCode;
    if (code != 0) {
        // A known code has its own text. An unknown one goes to the deferred toast together with
        // the trace id, which ties it to the request.
        if (BizCodes::Login::isKnown(code))
            BizCodes::Login(code).showToast();
        else
            UnexpectedBizCodeToast::schedule(
                Http::UnknownBizCodeError<BizCodes::Login>{code, BizCodes::Login(code), result->traceId});
        co_return;
    }
    const auto payload = result->decodeBizData();
    if (!payload) {
        payload.error().showDefaultToast(false);
        co_return;
    }
    // Code 0 with no user data is a separate case from data that fails to decode: payload holds a
    // value, but that value is empty. It is reported where a reporter is set, then shown as an
    // error carrying the response's trace identifiers.
    if (!*payload) {
        if (result->reportBadResponseDataError) {
            result->reportBadResponseDataError(
                ResponseBodyExcerpt::make(result->responseData),
                VTEvent::Properties::HttpBadResponseDataType::missingExpectedData,
                "/users/login should have user data");
        }
        const Http::BizResponseError error =
            Http::BizResponseError::NullBizData{{result->traceId, result->cfRayId, result->hwcRay}};
        error.showDefaultToast(false);
        co_return;
    }
    // Set before didLogin, so the outcome is already recorded when the screens start to change.
    flow->success = true;
    didLogin(AppModels::User((*payload)->user));
}

// Signs in with a mobile number and the code sent to it. Unlike the password flow, two business
// codes lead on to the user data.
Concurrency::Task<void> LoginViewModel::codeFlow(std::shared_ptr<Flow> flow, std::string mobile,
                                                 std::string passcode) {
    auto fetch = environment_.fetchDeviceId();
    const auto deviceId = co_await std::move(fetch);
    if (!deviceId) co_return;
    auto send =
        environment_.guestApi()->usersLoginByMobileSms(std::move(mobile), std::move(passcode), *deviceId);
    const auto result = co_await std::move(send);
    if (!result) {
        result.error().showDefaultToast(false);
        co_return;
    }
    const auto known = result->knownBizCode();
    if (!known) {
        UnexpectedBizCodeToast::schedule(known.error());
        co_return;
    }
    // Both parts must hold to stop here: for code 1 the second is false, so the flow goes on just
    // as it does for 0.
    if (known->rawValue != 0 && known->rawValue != 1) {
        known->showToast();
        co_return;
    }
    // 1 is a new account made from the number: signed in all the same.
    const auto payload = result->decodeBizData();
    // One check is enough here, since the decoded payload holds the user directly and has no empty
    // state as in passwordFlow.
    if (!payload) {
        payload.error().showDefaultToast(false);
        co_return;
    }
    flow->success = true;
    didLogin(AppModels::User(payload->user));
}

// Checks the code for an email or a mobile account, then puts the change-password screen in place
// of the code-entry screen.
Concurrency::Task<void> LoginViewModel::checkResetFlow(std::shared_ptr<Flow> flow,
                                                       CaptchaManagerTypes::Account account,
                                                       std::string passcode) {
    bool verified = false;
    if (account.isEmail()) {
        // The account and the code are copied, not moved, because the next screen needs both again
        // for the reset request.
        auto send = environment_.guestApi()->checkEmailPassCode(account.text, passcode);
        const auto result = co_await std::move(send);
        const auto code = showSplitOutcome(result);
        // An empty code means the request failed or the code was unknown; only a present code of 0
        // counts as verified.
        verified = code && code->rawValue == 0;
    } else {
        AppModels::Request::CheckMobilePassCode request{loginFlowAreaCode, account.text, passcode,
                                                        std::nullopt,
                                                        CaptchaManagerTypes::PassCodeScenario::resetPassword};
        auto send = environment_.guestApi()->checkMobilePassCode(std::move(request));
        const auto result = co_await std::move(send);
        const auto code = showSplitOutcome(result);
        verified = code && code->rawValue == 0;
    }
    if (!verified) co_return;
    // The check itself has succeeded, so the mark is set even when no login screen or screen
    // factory is there to lead further.
    flow->success = true;
    const auto screen = delegate.lock();
    if (!screen || !environment_.makeChangePasswordScreen) co_return;
    auto* navigation = screen->navigationController();
    auto next = environment_.makeChangePasswordScreen(shared_from_this(), account, passcode);
    // Replacing instead of pushing takes the code-entry screen off the stack. resetFlow relies on
    // this: its single pop then lands below both reset screens.
    if (navigation && next) replaceTopViewController(*navigation, next, true);
}

// Sends the new password with the code verified earlier. Only one branch runs and nothing reads
// the password or the code afterwards, so each branch may move them.
Concurrency::Task<void> LoginViewModel::resetFlow(std::shared_ptr<Flow> flow,
                                                  CaptchaManagerTypes::Account account, std::string passcode,
                                                  std::string password) {
    bool done = false;
    if (account.isEmail()) {
        AppModels::Request::ResetEmail request{account.text, std::move(password), std::move(passcode)};
        auto send = environment_.guestApi()->emailResetPassword(std::move(request));
        const auto result = co_await std::move(send);
        const auto code = showSplitOutcome(result);
        done = code && code->rawValue == 0;
    } else {
        AppModels::Request::ResetMobile request{loginFlowAreaCode, account.text, std::move(password),
                                                std::move(passcode)};
        auto send = environment_.guestApi()->mobileResetPassword(std::move(request));
        const auto result = co_await std::move(send);
        const auto code = showSplitOutcome(result);
        done = code && code->rawValue == 0;
    }
    if (!done) co_return;
    flow->success = true;
    ToastSink::showText(Foundation::localizedString("forgotPasswordOkToast"), std::nullopt);
    // Back to the screen below the change-password screen; the user signs in anew.
    if (const auto screen = delegate.lock()) {
        if (auto* navigation = screen->navigationController()) navigation->popViewController(true);
    }
}

// Creates an account by email and signs it in at once. It waits first for the device identifier
// and then for the region, so the request goes out only after both.
Concurrency::Task<void> LoginViewModel::signUpFlow(std::shared_ptr<Flow> flow, std::string email,
                                                   std::string passcode, std::string password) {
    auto fetch = environment_.fetchDeviceId();
    const auto deviceId = co_await std::move(fetch);
    if (!deviceId) co_return;
    // A model made without a region source sends the fallback region.
    RegionManager::Region region = RegionManager::Region::others;
    if (environment_.region) {
        auto lookUp = environment_.region();
        region = co_await std::move(lookUp);
    }
    AppModels::Request::EmailSignUp request;
    request.device_id = *deviceId;
    // The environment's own locale source wins when set; otherwise the system's current locale is
    // used. localeFor turns the identifier into the value the request takes.
    request.locale = AppModels::Request::EmailSignUp::localeFor(
        environment_.localeIdentifier ? environment_.localeIdentifier() : Foundation::Locale::current().identifier());
    request.payload = {std::move(email), std::move(passcode), std::move(password)};
    request.region = std::string(Foundation::toRaw(region));
    auto send = environment_.guestApi()->emailSignUp(std::move(request));
    const auto result = co_await std::move(send);
    if (!result) {
        result.error().showDefaultToast(false);
        co_return;
    }
    const auto known = result->knownBizCode();
    if (!known) {
        UnexpectedBizCodeToast::schedule(known.error());
        co_return;
    }
    // Only 0 leads on here, whereas codeFlow also accepts 1.
    if (known->rawValue != 0) {
        known->showToast();
        co_return;
    }
    const auto payload = result->decodeBizData();
    if (!payload) {
        payload.error().showDefaultToast(false);
        co_return;
    }
    flow->success = true;
    didLogin(AppModels::User(payload->user));
    // After the screen change, so that it shows over the next screen.
    ToastSink::showText(Foundation::localizedString("signUpSuccessfullyToast"), std::nullopt);
}
