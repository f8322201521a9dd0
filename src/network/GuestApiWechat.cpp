// The WeChat and carrier one-tap sign-in endpoints of the guest client.
#include "src/network/GuestApi.hpp"

#include "platform/foundation/Try.hpp"
#include "src/network/MobileVerificationOutcome.hpp"
#include "src/network/ServerModels/Request/UsersOauthWechatLogin.hpp"
#include "src/network/ServerModels/Request/UsersOauthWechatMobileVerification.hpp"
#include "src/network/ServerModels/Response/UsersOauthWechatLogin.hpp"
#include "src/network/ServerModels/Response/UsersOauthWechatMobileVerification.hpp"

#include <boost/json.hpp>

namespace {

using WechatLogin = AppModels::Response::UsersOauthWechatLogin;
using WechatVerification = AppModels::Response::UsersOauthWechatMobileVerification;
using VerificationCode = BizCodes::OauthWechatMobileVerification;

}  // namespace

Concurrency::Task<std::expected<AppModels::Response::UsersOauthWechatLogin, Http::BizResponseError>>
GuestApi::usersOauthWechatLogin(std::string deviceId, std::string code) {
    ServerModels::Request::UsersOauthWechatLogin body;
    body.device_id = std::move(deviceId);
    body.code = std::move(code);
    auto sent =
        AccountEndpointFrame::send<ServerModels::Response::UsersOauthWechatLogin, BizCodes::OauthWechatLogin>(
            *http_, ApiEndpoint::usersOauthWechatLogin, body.jsonText());
    auto awaited = co_await std::move(sent);
    auto result = VT_CO_TRY(std::move(awaited));
    const auto bizCode = result.bizCode;
    if (!WechatLogin::isKnown(bizCode)) {
        co_return WechatLogin{
            WechatLogin::UnexpectedCode{{bizCode, BizCodes::OauthWechatLogin(bizCode), result.traceId}}};
    }
    if (bizCode != 0) co_return WechatLogin{WechatLogin::ErrorCode{BizCodes::OauthWechatLogin(bizCode)}};
    auto payload = VT_CO_TRY(result.decodeBizData());
    if (payload.is_new != 0) {
        if (!payload.signature) co_return WechatLogin{WechatLogin::MissingSignatureData{}};
        co_return WechatLogin{WechatLogin::NewUser{*payload.signature}};
    }
    if (!payload.user) co_return WechatLogin{WechatLogin::MissingUserData{}};
    co_return WechatLogin{WechatLogin::ExistingUser{AppModels::User(*payload.user)}};
}

Concurrency::Task<
    std::expected<AppModels::Response::UsersOauthWechatMobileVerification, Http::BizResponseError>>
GuestApi::usersOauthWechatMobileVerification(AppModels::Request::UsersOauthWechatMobileVerification request) {
    const ServerModels::Request::UsersOauthWechatMobileVerification body(request);
    auto sent = AccountEndpointFrame::send<ServerModels::Response::UsersOauthWechatMobileVerification,
                                           VerificationCode>(
        *http_, ApiEndpoint::usersOauthWechatMobileVerification, body.jsonText());
    auto awaited = co_await std::move(sent);
    auto result = VT_CO_TRY(std::move(awaited));
    auto outcome = VT_CO_TRY(MobileVerificationOutcome::read(result));
    if (auto* signedIn = std::get_if<MobileVerificationOutcome::SignedIn>(&outcome))
        co_return WechatVerification{WechatVerification::User{AppModels::User(signedIn->user)}};
    if (const auto* code = std::get_if<VerificationCode>(&outcome))
        co_return WechatVerification{WechatVerification::ErrorCode{*code}};
    co_return WechatVerification{
        WechatVerification::UnexpectedCode{std::get<Http::UnknownBizCodeError<VerificationCode>>(outcome)}};
}

Concurrency::Task<BizResult<AppModels::Response::UsersLoginByMobileSmsResponse, BizCodes::OneTapLogin>>
GuestApi::oneTapLogin(std::string token, std::string opToken, std::string operatorCode) {
    const boost::json::object body{
        {"fly_verify",
         boost::json::object{{"token", token}, {"op_token", opToken}, {"operator", operatorCode}}}};
    auto sent =
        AccountEndpointFrame::send<AppModels::Response::UsersLoginByMobileSmsResponse, BizCodes::OneTapLogin>(
            *http_, ApiEndpoint::oneTapLogin, boost::json::serialize(body));
    co_return co_await std::move(sent);
}
