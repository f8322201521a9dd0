#pragma once

#include "src/network/AccountEndpointFrame.hpp"
#include "src/network/AppModels/Request/CheckMobilePassCode.hpp"
#include "src/network/AppModels/Request/EmailSignUp.hpp"
#include "src/network/AppModels/Request/ResetEmail.hpp"
#include "src/network/AppModels/Request/ResetMobile.hpp"
#include "src/network/AppModels/Request/UsersCreateEmailVerificationCode.hpp"
#include "src/network/AppModels/Request/UsersCreateSmsVerificationCode.hpp"
#include "src/network/AppModels/Request/UsersLogin.hpp"
#include "src/network/AppModels/Request/UsersOauthAppleMobileVerification.hpp"
#include "src/network/AppModels/Request/UsersOauthWechatMobileVerification.hpp"
#include "src/network/AppModels/Request/UsersUauthGoogleLogin.hpp"
#include "src/network/AppModels/Response/UsersCreateEmailVerificationCode.hpp"
#include "src/network/AppModels/Response/UsersCreateSmsVerificationCode.hpp"
#include "src/network/AppModels/Response/UsersLoginByMobileSmsResponse.hpp"
#include "src/network/AppModels/Response/UsersOauthAppleLogin.hpp"
#include "src/network/AppModels/Response/UsersOauthAppleMobileVerification.hpp"
#include "src/network/AppModels/Response/UsersOauthGoogleLogin.hpp"
#include "src/network/AppModels/Response/UsersOauthWechatLogin.hpp"
#include "src/network/AppModels/Response/UsersOauthWechatMobileVerification.hpp"
#include "src/network/BizCodes.hpp"
#include "src/network/ServerModels/Response/EmailSignUp.hpp"
#include "src/network/ServerModels/Response/IpToRegion.hpp"
#include "src/network/ServerModels/Response/UpdateCheck.hpp"
#include "src/network/ServerModels/Response/UsersLogin.hpp"
#include "src/network/WithClientSettingsApi.hpp"

#include <memory>

// The facade for requests made without an account, on the guest client.
class GuestApi final : public WithClientSettingsApi {
  public:
    // The business data of a plain GET: {"value"}.
    struct R {
        std::string value;
        static R decode(const Foundation::JSONNode& node);
    };
    struct Value {
        std::string value;
        std::optional<Net::HTTPHeaders> headers;
    };

    explicit GuestApi(std::shared_ptr<Http> http) : http_(std::move(http)) {}
    Http& http() const override { return *http_; }

    // A GET of the given URL with none of the client's headers and a 3-second time-out; returns
    // "value" and the response headers. Main actor.
    Concurrency::Task<std::expected<Value, Http::BizResponseError>> getValue(std::string url);

    // GET "/api/v0/ip_to_country_code", no query and no body. Main actor.
    Concurrency::Task<std::expected<ServerModels::Response::IpToRegion, Http::BizResponseError>> ipToRegion();

    // GET "/api/v0/check_client_update" with "scenario" ("launch" or "check_update"). Main actor.
    Concurrency::Task<BizResult<std::optional<ServerModels::Response::UpdateCheck>, Http::DefaultVTBizCode>>
    checkClientUpdate(std::string scenario);

    // The sign-in endpoints, on the guest client (the frame is AccountEndpointFrame). Main actor.

    // POST "/api/v0/users/create_sms_verification_code", encrypted.
    Concurrency::Task<BizResult<AppModels::Response::UsersCreateSmsVerificationCode, BizCodes::CreateSmsVerificationCode>>
    usersCreateSmsVerificationCode(AppModels::Request::UsersCreateSmsVerificationCode request);
    // POST "/api/v0/users/create_email_verification_code", encrypted.
    Concurrency::Task<BizResult<AppModels::Response::UsersCreateEmailVerificationCode, BizCodes::CreateEmailVerificationCode>>
    usersCreateEmailVerificationCode(AppModels::Request::UsersCreateEmailVerificationCode request);
    // POST "/api/v0/users/login_by_mobile_sms", encrypted; area code "+86" and os "ios" set here.
    Concurrency::Task<BizResult<AppModels::Response::UsersLoginByMobileSmsResponse, BizCodes::LoginByMobileSms>>
    usersLoginByMobileSms(std::string mobile, std::string code, std::string deviceId);
    // POST "/api/v0/users/login", encrypted; os "ios" set here. A null biz_data is no payload.
    Concurrency::Task<BizResult<std::optional<ServerModels::Response::UsersLogin>, BizCodes::Login>> usersLogin(
        AppModels::Request::UsersLogin request);
    // POST "/api/v0/users/check_sms_code", encrypted; the code split.
    Concurrency::Task<AccountEndpointFrame::CodeSplitResult<BizCodes::CheckSmsCode>> checkMobilePassCode(
        AppModels::Request::CheckMobilePassCode request);
    // POST "/api/v0/users/check_email_code", encrypted; the code split.
    Concurrency::Task<AccountEndpointFrame::CodeSplitResult<BizCodes::CheckEmailCode>> checkEmailPassCode(
        std::string email, std::string code);
    // POST "/api/v0/users/mobile_reset_password", encrypted; the code split.
    Concurrency::Task<AccountEndpointFrame::CodeSplitResult<BizCodes::MobileResetPassword>> mobileResetPassword(
        AppModels::Request::ResetMobile request);
    // POST "/api/v0/users/email_reset_password", encrypted; the code split.
    Concurrency::Task<AccountEndpointFrame::CodeSplitResult<BizCodes::EmailResetPassword>> emailResetPassword(
        AppModels::Request::ResetEmail request);
    // POST "/api/v0/users/register", encrypted: the envelope data as delivered, for the caller to split.
    Concurrency::Task<BizResult<ServerModels::Response::EmailSignUp, BizCodes::Register>> emailSignUp(
        AppModels::Request::EmailSignUp request);
    // POST "/api/v0/users/oauth/apple/login", plain JSON with os "ios": the signed-in user, or the
    // signature of a new account, or the code.
    Concurrency::Task<std::expected<AppModels::Response::UsersOauthAppleLogin, Http::BizResponseError>>
    usersOauthAppleLogin(std::string deviceId, std::string idToken);
    // POST "/api/v0/users/oauth/apple/mobile_verification", plain JSON. The code inside biz_data
    // decides; the envelope's only when biz_data does not decode.
    Concurrency::Task<std::expected<AppModels::Response::UsersOauthAppleMobileVerification, Http::BizResponseError>>
    usersOauthAppleMobileVerification(AppModels::Request::UsersOauthAppleMobileVerification request);
    // POST "/api/v0/users/oauth/google/login", the caller's body as plain JSON.
    Concurrency::Task<std::expected<AppModels::Response::UsersOauthGoogleLogin, Http::BizResponseError>>
    usersOauthGoogleLogin(AppModels::Request::UsersUauthGoogleLogin request);
    // POST "/api/v0/users/oauth/wechat/login" {os, device_id, code}, plain JSON; the result mapped.
    Concurrency::Task<std::expected<AppModels::Response::UsersOauthWechatLogin, Http::BizResponseError>>
    usersOauthWechatLogin(std::string deviceId, std::string code);
    // POST "/api/v0/users/oauth/wechat/mobile_verification", plain JSON; the result mapped.
    Concurrency::Task<
        std::expected<AppModels::Response::UsersOauthWechatMobileVerification, Http::BizResponseError>>
    usersOauthWechatMobileVerification(AppModels::Request::UsersOauthWechatMobileVerification request);
    // POST "/api/v0/users/one_tap_login" {"fly_verify": {token, op_token, operator}}, plain JSON: the
    // envelope data as delivered.
    Concurrency::Task<BizResult<AppModels::Response::UsersLoginByMobileSmsResponse, BizCodes::OneTapLogin>>
    oneTapLogin(std::string token, std::string opToken, std::string operatorCode);

  private:
    std::shared_ptr<Http> http_;
};
