// The sign-in endpoints of the guest client.
#include "src/network/GuestApi.hpp"

#include "src/network/AppModels/Request/CheckEmailPassCode.hpp"
#include "src/network/AppModels/Request/UsersLoginByMobileSmsRequest.hpp"
#include "src/network/ServerModels/Request/UsersLogin.hpp"

Concurrency::Task<
    BizResult<AppModels::Response::UsersCreateSmsVerificationCode, BizCodes::CreateSmsVerificationCode>>
GuestApi::usersCreateSmsVerificationCode(AppModels::Request::UsersCreateSmsVerificationCode request) {
    auto sent = AccountEndpointFrame::send<AppModels::Response::UsersCreateSmsVerificationCode,
                                           BizCodes::CreateSmsVerificationCode>(
        *http_, ApiEndpoint::usersCreateSmsVerificationCode, request.jsonText());
    co_return co_await std::move(sent);
}

Concurrency::Task<
    BizResult<AppModels::Response::UsersCreateEmailVerificationCode, BizCodes::CreateEmailVerificationCode>>
GuestApi::usersCreateEmailVerificationCode(AppModels::Request::UsersCreateEmailVerificationCode request) {
    auto sent = AccountEndpointFrame::send<AppModels::Response::UsersCreateEmailVerificationCode,
                                           BizCodes::CreateEmailVerificationCode>(
        *http_, ApiEndpoint::usersCreateEmailVerificationCode, request.jsonText());
    co_return co_await std::move(sent);
}

Concurrency::Task<BizResult<AppModels::Response::UsersLoginByMobileSmsResponse, BizCodes::LoginByMobileSms>>
GuestApi::usersLoginByMobileSms(std::string mobile, std::string code, std::string deviceId) {
    AppModels::Request::UsersLoginByMobileSmsRequest body;
    body.mobile_number = std::move(mobile);
    body.sms_verification_code = std::move(code);
    body.area_code = "+86";
    body.device_id = std::move(deviceId);
    body.os = "ios";
    auto sent = AccountEndpointFrame::send<AppModels::Response::UsersLoginByMobileSmsResponse,
                                           BizCodes::LoginByMobileSms>(
        *http_, ApiEndpoint::usersLoginByMobileSms, body.jsonText());
    co_return co_await std::move(sent);
}

Concurrency::Task<BizResult<std::optional<ServerModels::Response::UsersLogin>, BizCodes::Login>>
GuestApi::usersLogin(AppModels::Request::UsersLogin request) {
    const ServerModels::Request::UsersLogin body(request);
    auto sent =
        AccountEndpointFrame::send<std::optional<ServerModels::Response::UsersLogin>, BizCodes::Login>(
            *http_, ApiEndpoint::usersLogin, body.jsonText());
    co_return co_await std::move(sent);
}

Concurrency::Task<AccountEndpointFrame::CodeSplitResult<BizCodes::CheckSmsCode>>
GuestApi::checkMobilePassCode(AppModels::Request::CheckMobilePassCode request) {
    auto sent = AccountEndpointFrame::sendCodeSplit<BizCodes::CheckSmsCode>(
        *http_, ApiEndpoint::checkMobilePassCode, request.jsonText());
    co_return co_await std::move(sent);
}

Concurrency::Task<AccountEndpointFrame::CodeSplitResult<BizCodes::CheckEmailCode>>
GuestApi::checkEmailPassCode(std::string email, std::string code) {
    const AppModels::Request::CheckEmailPassCode body{std::move(email), std::move(code)};
    auto sent = AccountEndpointFrame::sendCodeSplit<BizCodes::CheckEmailCode>(
        *http_, ApiEndpoint::checkEmailPassCode, body.jsonText());
    co_return co_await std::move(sent);
}

Concurrency::Task<AccountEndpointFrame::CodeSplitResult<BizCodes::MobileResetPassword>>
GuestApi::mobileResetPassword(AppModels::Request::ResetMobile request) {
    auto sent = AccountEndpointFrame::sendCodeSplit<BizCodes::MobileResetPassword>(
        *http_, ApiEndpoint::mobileResetPassword, request.jsonText());
    co_return co_await std::move(sent);
}

Concurrency::Task<AccountEndpointFrame::CodeSplitResult<BizCodes::EmailResetPassword>>
GuestApi::emailResetPassword(AppModels::Request::ResetEmail request) {
    auto sent = AccountEndpointFrame::sendCodeSplit<BizCodes::EmailResetPassword>(
        *http_, ApiEndpoint::emailResetPassword, request.jsonText());
    co_return co_await std::move(sent);
}

Concurrency::Task<BizResult<ServerModels::Response::EmailSignUp, BizCodes::Register>> GuestApi::emailSignUp(
    AppModels::Request::EmailSignUp request) {
    auto sent = AccountEndpointFrame::send<ServerModels::Response::EmailSignUp, BizCodes::Register>(
        *http_, ApiEndpoint::emailSignUp, request.jsonText());
    co_return co_await std::move(sent);
}
