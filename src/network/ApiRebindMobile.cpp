// The two requests that open and close a change of the account's mobile number.
#include "src/network/Api.hpp"

Concurrency::Task<BizResult<AppModels::Response::RebindMobileStart, BizCodes::RebindMobileStart>>
Api::rebindMobileStart() {
    auto sent =
        AccountEndpointFrame::send<AppModels::Response::RebindMobileStart, BizCodes::RebindMobileStart>(
            *http_, ApiEndpoint::rebindMobileStart, std::string(Http::EmptyEncodable));
    co_return co_await std::move(sent);
}

Concurrency::Task<BizResult<AppModels::Response::RebindMobileFinish, BizCodes::RebindMobileFinish>>
Api::rebindMobileFinish(AppModels::Request::RebindMobileFinish request) {
    auto sent =
        AccountEndpointFrame::send<AppModels::Response::RebindMobileFinish, BizCodes::RebindMobileFinish>(
            *http_, ApiEndpoint::rebindMobileFinish, request.jsonText());
    co_return co_await std::move(sent);
}
