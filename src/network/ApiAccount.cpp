// The account endpoints of the signed-in client.
#include "src/network/Api.hpp"

#include "platform/foundation/Try.hpp"
#include "platform/json/JSONObjectEncoder.hpp"

#include <boost/json.hpp>

namespace {

// The biz_data of the settings read.
struct UserSettingResponse {
    // The false here never stands in for a missing member, since decode requires it.
    bool trainingAllowed = false;
    static UserSettingResponse decode(const Foundation::JSONNode& node) {
        return {node.object().required<bool>("training_allowed")};
    }
};

}  // namespace

Concurrency::Task<std::expected<void, Http::BizResponseError>> Api::logout() {
    // The frame takes Http by reference and this coroutine holds only a plain `this`, so the
    // facade must stay alive until the task ends. The same holds for the other methods here.
    auto sent = AccountEndpointFrame::send<Foundation::JSONValue, Http::DefaultVTBizCode>(
        *http_, ApiEndpoint::logout, std::string(Http::EmptyEncodable));
    auto result = co_await std::move(sent);
    // Returns early with the error when the request or its envelope failed. On success the value
    // is dropped without a look at its business code, so a refusal by code still counts as logged
    // out.
    VT_CO_TRY(std::move(result));
    co_return std::expected<void, Http::BizResponseError>{};
}

Concurrency::Task<BizResult<Foundation::JSONValue, ServerModels::Response::UsersLogoutAllSessions::BizCode>>
Api::usersLogoutAllSessions() {
    // JSONValue leaves the payload generic; what the caller acts on is the typed business code in
    // the result.
    auto sent = AccountEndpointFrame::send<Foundation::JSONValue,
                                           ServerModels::Response::UsersLogoutAllSessions::BizCode>(
        *http_, ApiEndpoint::usersLogoutAllSessions, std::string(Http::EmptyEncodable));
    co_return co_await std::move(sent);
}

Concurrency::Task<
    BizResult<AppModels::Response::UsersCreateSmsVerificationCode, BizCodes::CreateSmsVerificationCode>>
Api::usersCreateSmsVerificationCode(AppModels::Request::UsersCreateSmsVerificationCode request) {
    auto sent = AccountEndpointFrame::send<AppModels::Response::UsersCreateSmsVerificationCode,
                                           BizCodes::CreateSmsVerificationCode>(
        *http_, ApiEndpoint::usersCreateSmsVerificationCode, request.jsonText());
    co_return co_await std::move(sent);
}

// The result has two levels. The outer error means the request failed; with an outer value, the
// inner one holds either a known CheckSmsCode or the unknown-code error. Test both before reading
// the code.
Concurrency::Task<AccountEndpointFrame::CodeSplitResult<BizCodes::CheckSmsCode>> Api::checkMobilePassCode(
    AppModels::Request::CheckMobilePassCode request) {
    auto sent = AccountEndpointFrame::sendCodeSplit<BizCodes::CheckSmsCode>(
        *http_, ApiEndpoint::checkMobilePassCode, request.jsonText());
    co_return co_await std::move(sent);
}

Concurrency::Task<BizResult<Foundation::JSONValue, AppModels::Response::SetBirthdayCode>> Api::setBirthday(
    std::int64_t year, std::int64_t month) {
    boost::json::object body;
    // The encoder writes into `body`, so serialize only after both members are set. For year 2000
    // and month 5 the object is {"year":2000,"month":5}.
    Foundation::JSONObjectEncoder e(body);
    e.setInt("year", year);
    e.setInt("month", month);
    auto sent = AccountEndpointFrame::send<Foundation::JSONValue, AppModels::Response::SetBirthdayCode>(
        *http_, ApiEndpoint::setBirthday, Foundation::serializeJSON(body));
    co_return co_await std::move(sent);
}

Concurrency::Task<std::expected<bool, Http::BizResponseError>> Api::getUserSetting() {
    auto sent = AccountEndpointFrame::send<UserSettingResponse, Http::DefaultVTBizCode>(
        *http_, ApiEndpoint::getUserSetting, std::string(Http::EmptyEncodable));
    auto awaited = co_await std::move(sent);
    // First failure point: without a valid envelope there is no biz_data to decode.
    auto result = VT_CO_TRY(std::move(awaited));
    // Second failure point: biz_data is decoded as UserSettingResponse here, not by the frame, and
    // a decoding error leaves by the same error channel. A returned false is therefore a real
    // answer from the service, not a sign of failure.
    auto decoded = VT_CO_TRY(result.decodeBizData());
    co_return decoded.trainingAllowed;
}

Concurrency::Task<BizResult<Foundation::JSONValue, Http::DefaultVTBizCode>> Api::updateUserSetting(
    bool trainingAllowed) {
    boost::json::object body;
    // The same key that UserSettingResponse reads, so a change of name must be made in both
    // places.
    body["training_allowed"] = trainingAllowed;
    auto sent = AccountEndpointFrame::send<Foundation::JSONValue, Http::DefaultVTBizCode>(
        *http_, ApiEndpoint::updateUserSetting, boost::json::serialize(body));
    co_return co_await std::move(sent);
}

Concurrency::Task<BizResult<Foundation::JSONValue, BizCodes::Unregister>> Api::usersUnregister() {
    // A value in the result means only that an envelope arrived; the caller must check the
    // Unregister code before treating the account as deleted.
    auto sent = AccountEndpointFrame::send<Foundation::JSONValue, BizCodes::Unregister>(
        *http_, ApiEndpoint::usersUnregister, std::string(Http::EmptyEncodable));
    co_return co_await std::move(sent);
}
