// The WeChat and carrier one-tap sign-in endpoints of the guest client.
#include "src/network/GuestApi.hpp"

#include "platform/foundation/Try.hpp"
#include "src/network/ServerModels/Request/UsersOauthWechatLogin.hpp"
#include "src/network/ServerModels/Request/UsersOauthWechatMobileVerification.hpp"
#include "src/network/ServerModels/Response/UsersOauthWechatLogin.hpp"
#include "src/network/ServerModels/Response/UsersOauthWechatMobileVerification.hpp"

#include <boost/json.hpp>

namespace {

using WechatLogin = AppModels::Response::UsersOauthWechatLogin;
using WechatVerification = AppModels::Response::UsersOauthWechatMobileVerification;
using VerificationCode = BizCodes::OauthWechatMobileVerification;

ServerModels::Response::UsersOauthWechatMobileVerification decodeVerificationEnvelope(
    const Foundation::JSONNode& root) {
    const auto* value = BizDataDetail::bizDataValue(root);
    if (!value) return {};
    const Foundation::JSONPathLink data{root.path(), "data"};
    const Foundation::JSONPathLink link{&data, "biz_data"};
    return ServerModels::Response::UsersOauthWechatMobileVerification::decode(
        Foundation::JSONNode(*value, root.context(), &link));
}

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
    // A decodable biz_data's own code decides; read quietly, since an undecodable one is no fault.
    if (auto inner = Foundation::decodeJSON<ServerModels::Response::UsersOauthWechatMobileVerification>(
            result.responseData, &decodeVerificationEnvelope)) {
        const auto code = inner->biz_code;
        if (code == 1000 || code == 1001)
            co_return WechatVerification{WechatVerification::User{AppModels::User(inner->user)}};
        co_return WechatVerification{WechatVerification::ErrorCode{VerificationCode(code)}};
    }
    const auto known = result.knownBizCode();
    if (!known) co_return WechatVerification{WechatVerification::UnexpectedCode{known.error()}};
    if (known->rawValue == 1000 || known->rawValue == 1001) {
        // A success whose user cannot be read: the decoding error, reported once.
        auto payload = VT_CO_TRY(result.decodeBizData());
        co_return WechatVerification{WechatVerification::User{AppModels::User(payload.user)}};
    }
    co_return WechatVerification{WechatVerification::ErrorCode{*known}};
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
