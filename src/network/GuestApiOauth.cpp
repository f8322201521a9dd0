// The sign-ins through outside identity providers, on the guest client.
#include "src/network/GuestApi.hpp"

#include "platform/foundation/Try.hpp"
#include "src/network/MobileVerificationOutcome.hpp"
#include "src/network/ServerModels/Request/UsersOauthAppleLogin.hpp"
#include "src/network/ServerModels/Request/UsersOauthAppleMobileVerification.hpp"
#include "src/network/ServerModels/Response/UsersOauthAppleLogin.hpp"
#include "src/network/ServerModels/Response/UsersOauthAppleMobileVerification.hpp"
#include "src/network/ServerModels/Response/UsersOauthGoogleLogin.hpp"

Concurrency::Task<std::expected<AppModels::Response::UsersOauthAppleLogin, Http::BizResponseError>>
GuestApi::usersOauthAppleLogin(std::string deviceId, std::string idToken) {
    namespace Cases = AppModels::Response::UsersOauthAppleLoginCases;
    ServerModels::Request::UsersOauthAppleLogin body;
    body.device_id = std::move(deviceId);
    body.id_token = std::move(idToken);
    auto sent =
        AccountEndpointFrame::send<ServerModels::Response::UsersOauthAppleLogin, BizCodes::OauthAppleLogin>(
            *http_, ApiEndpoint::usersOauthAppleLogin, body.jsonText());
    auto awaited = co_await std::move(sent);
    auto result = VT_CO_TRY(std::move(awaited));
    const auto known = result.knownBizCode();
    if (!known) co_return Cases::UnexpectedCode{known.error()};
    const auto code = known->rawValue;
    if (code != 0 && code != 1) co_return Cases::ErrorCode{*known};
    const auto payload = VT_CO_TRY(result.decodeBizData());
    if (code == 0) {
        if (payload.user) co_return Cases::ExistingUser{AppModels::User(*payload.user)};
        co_return Cases::MissingUser{};
    }
    if (payload.signature) co_return Cases::NeedBindingMobile{*payload.signature};
    co_return Cases::MissingSignature{};
}

Concurrency::Task<
    std::expected<AppModels::Response::UsersOauthAppleMobileVerification, Http::BizResponseError>>
GuestApi::usersOauthAppleMobileVerification(AppModels::Request::UsersOauthAppleMobileVerification request) {
    namespace Cases = AppModels::Response::UsersOauthAppleMobileVerificationCases;
    using Code = BizCodes::OauthAppleMobileVerification;
    const ServerModels::Request::UsersOauthAppleMobileVerification body(request);
    auto sent = AccountEndpointFrame::send<ServerModels::Response::UsersOauthAppleMobileVerification, Code>(
        *http_, ApiEndpoint::usersOauthAppleMobileVerification, body.jsonText());
    auto awaited = co_await std::move(sent);
    auto result = VT_CO_TRY(std::move(awaited));
    auto outcome = VT_CO_TRY(MobileVerificationOutcome::read(result));
    if (auto* signedIn = std::get_if<MobileVerificationOutcome::SignedIn>(&outcome))
        co_return Cases::User{AppModels::User(signedIn->user)};
    if (const auto* code = std::get_if<Code>(&outcome)) co_return Cases::ErrorCode{*code};
    co_return Cases::UnexpectedCode{std::get<Http::UnknownBizCodeError<Code>>(outcome)};
}

Concurrency::Task<std::expected<AppModels::Response::UsersOauthGoogleLogin, Http::BizResponseError>>
GuestApi::usersOauthGoogleLogin(AppModels::Request::UsersUauthGoogleLogin request) {
    namespace Cases = AppModels::Response::UsersOauthGoogleLoginCases;
    auto sent =
        AccountEndpointFrame::send<ServerModels::Response::UsersOauthGoogleLogin, BizCodes::OauthGoogleLogin>(
            *http_, ApiEndpoint::usersOauthGoogleLogin, request.jsonText());
    auto awaited = co_await std::move(sent);
    auto result = VT_CO_TRY(std::move(awaited));
    const auto known = result.knownBizCode();
    if (!known) co_return Cases::UnexpectedCode{known.error()};
    if (known->rawValue != 0) co_return Cases::ErrorCode{*known};
    const auto payload = VT_CO_TRY(result.decodeBizData());
    if (payload.user) co_return Cases::User{AppModels::User(*payload.user)};
    co_return Cases::MissingUser{};
}
