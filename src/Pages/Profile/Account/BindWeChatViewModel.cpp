/*
 * Binds and unbinds the account's WeChat profile and brings the stored user into line with the
 * service's answer. Binding goes through WeChat first: its answer carries a code, which a second
 * step sends to the service. Bind and unbind then share one helper that turns the business code
 * into a toast and updates the user, from the answer itself or by fetching it again. The caller
 * hears of a bind through two callbacks, while an unbind is simply awaited. An event with the
 * request's duration follows unless the request or that fetch failed.
 */
#include "src/Pages/Profile/Account/BindWeChatViewModel.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "src/Pages/Login/Providers/WXAdapter.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/events/VTEvent.hpp"
#include "src/network/Api.hpp"
#include "src/network/ToastSink.hpp"
#include "src/network/UnexpectedBizCodeToast.hpp"

#include <cmath>

namespace {

// Takes seconds and drops the fraction of a millisecond: from 10.0 to 10.2509 gives 250, not 251.
std::int64_t milliseconds(double from, double to) {
    return static_cast<std::int64_t>(std::trunc((to - from) * 1000));
}

template <class C>
void scheduleFallback(std::int64_t code, std::optional<std::string> traceId) {
    // The numeric code is passed next to its typed form, so a value the enumeration does not know
    // is still reported as received.
    UnexpectedBizCodeToast::schedule(Http::UnknownBizCodeError<C>{code, C(code), std::move(traceId)});
}

// The answer of a bind or an unbind: codes past `lastKnown` get the fallback toast, 0 the success toast,
// the others their own; on 0 and on `changedCode` (the account changed all the same) the user is taken
// from the answer, or fetched again when it carries none. Gives false when that fetch failed.
template <class C, class Result>
Concurrency::Task<bool> applyAnswer(std::shared_ptr<AccountContext> context, Result result, std::int64_t lastKnown,
                                    std::int64_t changedCode, const char* successKey) {
    // With the bind's limits, lastKnown 6 and changedCode 5: 7 gets the fallback, 3 its own toast
    // and nothing more, 5 its own toast and then the user update, and 0 the success toast and the
    // update.
    const auto c = result.bizCode;
    if (c < 0 || c > lastKnown) {
        scheduleFallback<C>(c, result.traceId);
        // True means that no fetch failed, not that the request succeeded; callers judge success
        // by the code.
        co_return true;
    }
    if (c == 0) {
        ToastSink::showText(Foundation::localizedString(successKey), std::nullopt);
    } else {
        C(c).showToast();
        if (c != changedCode) co_return true;
    }
    // A user in the answer saves a second request; the fetch below runs only when there is none to
    // decode.
    if (const auto payload = result.decodeBizData()) {
        context->updateUser(AppModels::User(payload->user));
        co_return true;
    }
    auto refresh = context->refreshUser();
    const auto refreshed = co_await std::move(refresh);
    if (refreshed) co_return true;
    refreshed.error().showDefaultToast(false);
    co_return false;
}

}  // namespace

std::optional<AppModels::User::IdProfile> BindWeChatViewModel::wechatProfile() const {
    for (const auto& profile : context_->user().idProfiles) {
        if (profile.provider == AppModels::User::IdProfile::Provider::wechat) return profile;
    }
    return std::nullopt;
}

double BindWeChatViewModel::timeNow() const {
    // The override must be set before a request starts and left in place until it ends, as both
    // ends of the duration are read through here.
    return now ? now() : Concurrency::currentMediaTime();
}

void BindWeChatViewModel::bind(std::function<void()> onResponse, std::function<void(bool)> completion) {
    const std::weak_ptr<BindWeChatViewModel> weak = weak_from_this();
    WXAdapter::requestAuthorization(
        [weak, onResponse = std::move(onResponse),
         completion = std::move(completion)](const Vendor::WeChatClient::AuthResponse& response) {
            // When the model is gone by the time WeChat answers, neither callback runs.
            const auto self = weak.lock();
            if (!self) return;
            // No code means there is nothing to send to the service, so the attempt ends here
            // without onResponse.
            if (!response.code) {
                ToastSink::showText(Foundation::localizedString("bindWechatFailed"), std::nullopt);
                completion(false);
                return;
            }
            (void)Concurrency::spawnOnMainActor([self, code = *response.code, onResponse, completion] {
                return self->bind(code, onResponse, completion);
            });
        });
}

// Calls completion exactly once on each path, and onResponse before it only when the service has
// answered.
Concurrency::Task<void> BindWeChatViewModel::bind(std::string code, std::function<void()> onResponse,
                                                  std::function<void(bool)> completion) {
    const double start = timeNow();
    auto send = context_->api->wechatBind(std::move(code), "app");
    const auto result = co_await std::move(send);
    if (!result) {
        result.error().showDefaultToast(false);
        completion(false);
        co_return;
    }
    // Taken before the user is updated, so a second fetch does not count towards the reported
    // duration.
    const double answered = timeNow();
    // Called before the answer is applied, so the caller can mark itself busy while the user may
    // still have to be fetched.
    onResponse();
    const auto c = result->bizCode;
    auto apply = applyAnswer<BizCodes::OauthWechatBind>(context_, *result, 6, 5, "bindWechatSucceed");
    if (!co_await std::move(apply)) {
        completion(false);
        co_return;
    }
    // Code 5 gives false here although the user has been updated, so a caller should read the
    // profile rather than rely on this flag.
    completion(c == 0);
    VTEvent::trackLoginRequestResult(VTEvent::Properties::LoginRequestType::bindWechat, c == 0,
                                     milliseconds(start, answered));
}

// Ends quietly on a failed request or fetch, after its toast; the caller learns the result from
// wechatProfile().
Concurrency::Task<void> BindWeChatViewModel::unbind() {
    const double start = timeNow();
    auto send = context_->api->wechatUnbind();
    const auto result = co_await std::move(send);
    if (!result) {
        result.error().showDefaultToast(false);
        co_return;
    }
    const double answered = timeNow();
    const auto c = result->bizCode;
    // The last known code is also the one that means the link has changed: 1 and 2 only show their
    // toasts, while 3 updates the user as well.
    auto apply = applyAnswer<BizCodes::OauthWechatUnbind>(context_, *result, 3, 3, "unbindWechatSucceed");
    if (!co_await std::move(apply)) co_return;
    VTEvent::trackLoginRequestResult(VTEvent::Properties::LoginRequestType::unbindWechat, c == 0,
                                     milliseconds(start, answered));
}
