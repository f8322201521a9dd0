/*
 * Runs the change of number as a state machine: start leads to Started, proceed to
 * VerifyOldNumber, and the two verify steps to VerifyNewNumber and Finished. The ticket from the
 * first reply travels inside the states and goes back to the service with the later requests. The
 * code-entry screens come in through verify, which picks the step from the context's usage. A
 * business code other than 0 shows a toast and leaves the state alone, while failed calls and
 * unreadable replies go through handle.
 */
#include "src/Pages/Profile/Account/RebindMobileViewModel.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "src/Pages/Login/ViewModel/DeviceIdSource.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/events/VTEvent.hpp"
#include "src/network/Api.hpp"
#include "src/network/UnexpectedBizCodeToast.hpp"

namespace {

std::int64_t millisecondsSince(double start) {
    // Media time is in seconds, so a start at 12.5 read at 12.75 gives 250; fractions of a
    // millisecond are cut off.
    return static_cast<std::int64_t>((Concurrency::currentMediaTime() - start) * 1000);
}

}  // namespace

std::shared_ptr<RebindMobileViewModel> RebindMobileViewModel::make(std::shared_ptr<AccountContext> context,
                                                                   DeviceIdFetch fetchDeviceId) {
    if (!fetchDeviceId) fetchDeviceId = [] { return DeviceIdSource::fetchDeviceId(); };
    // The object has to be owned by a shared_ptr, because its methods call shared_from_this.
    return std::make_shared<RebindMobileViewModel>(std::move(context), std::move(fetchDeviceId));
}

RebindMobileViewModel::RebindMobileViewModel(std::shared_ptr<AccountContext> context,
                                             DeviceIdFetch fetchDeviceId)
    : context_(std::move(context)), fetchDeviceId_(std::move(fetchDeviceId)) {}

Concurrency::Task<void> RebindMobileViewModel::start() {
    // Keeps the object alive while the task is suspended, even if the caller lets go of it before
    // the reply arrives.
    const auto self = shared_from_this();
    if (!context_->api) co_return;
    const double startedAt = Concurrency::currentMediaTime();
    auto requesting = context_->api->rebindMobileStart();
    const auto response = co_await std::move(requesting);
    if (!response) {
        handle(response.error());
        co_return;
    }
    const auto elapsed = millisecondsSince(startedAt);
    using Type = VTEvent::Properties::LoginRequestType;
    if (response->bizCode != 0) {
        // Known or not, the code's own toast; the state stays where it is.
        const BizCodes::RebindMobileStart code(response->bizCode);
        code.showToast();
        VTEvent::trackLoginRequestResult(Type::rebindMobileStart, false, elapsed);
        co_return;
    }
    const auto data = response->decodeBizData();
    if (!data) {
        handle(data.error());
        co_return;
    }
    currentTicket_ = data->ticket;
    state_ = State{Started{data->ticket, data->old_mobile_number}};
    VTEvent::trackLoginRequestResult(Type::rebindMobileStart, true, elapsed);
}

void RebindMobileViewModel::proceed() {
    // Works on a copy, so the strings read through the pointer stay valid while state_ is
    // replaced. In any state but Started the call does nothing.
    const auto current = state_.wrappedValue();
    if (const auto* started = std::get_if<Started>(&current))
        state_ = State{VerifyOldNumber{started->ticket, started->oldNumber}};
}

Concurrency::Task<void> RebindMobileViewModel::verifyOldNumber(std::string passcode, std::string ticket) {
    const auto self = shared_from_this();
    if (!std::holds_alternative<VerifyOldNumber>(state_.wrappedValue()) || !context_->api) co_return;
    AppModels::Request::CheckMobilePassCode request;
    request.area_code = "+86";
    request.sms_verification_code = std::move(passcode);
    request.ticket = ticket;
    request.scenario = CaptchaManagerTypes::PassCodeScenario::unbindForRebind;
    auto checking = context_->api->checkMobilePassCode(std::move(request));
    const auto result = co_await std::move(checking);
    // The result has two layers: the outer one fails when the call itself fails, the inner one
    // when the service answers with a code this request doesn't know. Only a known code of 0 moves
    // the flow on.
    if (!result) {
        handle(result.error());
        co_return;
    }
    if (!*result) {
        UnexpectedBizCodeToast::schedule(result->error());
        co_return;
    }
    const auto& code = **result;
    code.showToast();
    if (code.rawValue == 0) state_ = State{VerifyNewNumber{std::move(ticket)}};
}

Concurrency::Task<void> RebindMobileViewModel::verifyNewNumber(std::string passcode, std::string newNumber) {
    const auto self = shared_from_this();
    const auto current = state_.wrappedValue();
    // The pointer leads into the local copy, not into state_, so the ticket can still be read
    // after the wait for the device id, whatever the state has become by then.
    const auto* step = std::get_if<VerifyNewNumber>(&current);
    if (!step || !context_->api) co_return;
    auto fetching = fetchDeviceId_();
    const auto deviceId = co_await std::move(fetching);
    if (!deviceId) co_return;
    AppModels::Request::RebindMobileFinish request;
    request.ticket = step->ticket;
    request.new_mobile_number = newNumber;
    request.new_mobile_sms_verification_code = std::move(passcode);
    request.device_id = *deviceId;
    // The clock starts after the device id has been fetched, so the tracked time covers the finish
    // request alone.
    const double startedAt = Concurrency::currentMediaTime();
    auto finishing = context_->api->rebindMobileFinish(std::move(request));
    const auto response = co_await std::move(finishing);
    if (!response) {
        handle(response.error());
        co_return;
    }
    const auto elapsed = millisecondsSince(startedAt);
    using Type = VTEvent::Properties::LoginRequestType;
    const auto known = response->knownBizCode();
    if (!known) {
        UnexpectedBizCodeToast::schedule(known.error());
        VTEvent::trackLoginRequestResult(Type::rebindMobileFinish, false, elapsed);
        co_return;
    }
    if (known->rawValue != 0) {
        known->showToast();
        VTEvent::trackLoginRequestResult(Type::rebindMobileFinish, false, elapsed);
        co_return;
    }
    VTEvent::trackLoginRequestResult(Type::rebindMobileFinish, true, elapsed);
    // A readable reply already carries the new user, which saves a second request.
    if (const auto data = response->decodeBizData()) {
        context_->updateUser(AppModels::User(data->user));
    } else {
        // The change is made; only its answer could not be read, so the user is fetched anew.
        auto refreshing = context_->refreshUser();
        const auto refreshed = co_await std::move(refreshing);
        if (!refreshed) {
            handle(refreshed.error());
            co_return;
        }
    }
    state_ = State{Finished{std::move(newNumber)}};
}

void RebindMobileViewModel::handle(const Http::BizResponseError& error) {
    // A global code error moves to Error from any state and keeps the state it interrupted. Other
    // errors do so only from Idle, when there is no step to return to; later on they show just the
    // toast and the user can try the same step again. After the first branch the state is no
    // longer Idle, so the last check cannot wrap the error twice.
    if (error.as<Http::BizResponseError::GlobalCodeError>())
        state_ = State{std::make_shared<const Error>(Error{error, state_.wrappedValue()})};
    error.showDefaultToast(false);
    if (std::holds_alternative<Idle>(state_.wrappedValue()))
        state_ = State{std::make_shared<const Error>(Error{error, State{Idle{}}})};
}

void RebindMobileViewModel::verify(const PasscodeVerifyContext& context) {
    // The task outlives this call, so it holds the object and its own copy of the context. The
    // checking flag is raised before the request and lowered after it, whether or not the code was
    // accepted. A new-number context without an account sends nothing.
    Concurrency::spawnOnMainActor([self = shared_from_this(), context]() -> Concurrency::Task<void> {
        self->isCheckingPasscode_ = true;
        using Button = VTEvent::Properties::LoginButtonName;
        using Page = VTEvent::Properties::PageName;
        if (const auto* old = std::get_if<PasscodeVerifyTypes::VerifyOldNumber>(&context.usage)) {
            co_await self->verifyOldNumber(context.passcode, old->ticket);
            VTEvent::trackLoginButtonClick(Button::confirm, Page::mobileRebindVerify);
        } else if (std::holds_alternative<PasscodeVerifyTypes::VerifyNewNumber>(context.usage) &&
                   context.account) {
            co_await self->verifyNewNumber(context.passcode, context.account->text);
            VTEvent::trackLoginButtonClick(Button::confirm, Page::mobileRebindVerifyNew);
        }
        self->isCheckingPasscode_ = false;
    });
}

void RebindMobileViewModel::cancel() {
    state_ = State{Canceled{}};
}
