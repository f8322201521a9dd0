// The signed-in account's WeChat link.
#include "src/network/Api.hpp"

#include "src/network/AppModels/Request/WeChatBind.hpp"

Concurrency::Task<BizResult<AppModels::Response::WeChatBind, BizCodes::OauthWechatBind>> Api::wechatBind(
    std::string code, std::string channel) {
    const AppModels::Request::WeChatBind body{std::move(code), std::move(channel)};
    auto sent = AccountEndpointFrame::send<AppModels::Response::WeChatBind, BizCodes::OauthWechatBind>(
        *http_, ApiEndpoint::wechatBind, body.jsonText());
    co_return co_await std::move(sent);
}

Concurrency::Task<BizResult<AppModels::Response::WeChatUnbind, BizCodes::OauthWechatUnbind>>
Api::wechatUnbind() {
    auto sent = AccountEndpointFrame::send<AppModels::Response::WeChatUnbind, BizCodes::OauthWechatUnbind>(
        *http_, ApiEndpoint::wechatUnbind, std::string(Http::EmptyEncodable));
    co_return co_await std::move(sent);
}
