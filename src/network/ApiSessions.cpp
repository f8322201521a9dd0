// The conversation-list endpoints of Api: create, page, delete, pin and retitle.
#include "platform/foundation/Try.hpp"
#include "platform/json/JSONObjectDecoder.hpp"
#include "src/network/Api.hpp"
#include "src/network/AppModels/Request/ChatSessionDelete.hpp"
#include "src/network/AppModels/Request/ChatSessionUpdateTitle.hpp"
#include "src/network/BizResponseInstances.hpp"
#include "src/network/ServerModels/Request/ChatSessionUpdatePinned.hpp"

#include <algorithm>

namespace {

// The callers turn the time to live into nanoseconds: keep it where that stays exact and finite.
double usableSessionTtl(double seconds) {
    if (!(seconds >= 0)) return 0;
    return std::min(seconds, Api::longestSessionTtlSeconds);
}

}  // namespace

Api::R Api::R::decode(const Foundation::JSONNode& node) {
    const auto o = node.object();
    R r;
    r.chat_session = o.required("chat_session", &ServerModels::Session::decode);
    r.ttl_seconds = o.required<double>("ttl_seconds");
    return r;
}

Concurrency::Task<std::expected<std::pair<ServerModels::Session, double>, Http::BizResponseError>>
Api::chatSessionCreate(std::optional<Http::RetrySetting> retry, double timeout) {
    Http::RequestOptions options;
    options.retry = retry;
    options.timeout = timeout;
    auto make =
        http_->request(ApiEndpoint::chatSessionCreate, std::string(Http::EmptyEncodable), std::move(options));
    const auto request = co_await std::move(make);

    auto current = bizResponse<R, Http::DefaultVTBizCode>(request, Http::BizResponseOptions::none());
    auto first = co_await std::move(current);
    if (first) {
        if (auto decoded = first->decodeBizData()) {
            co_return std::pair(std::move(decoded->chat_session), usableSessionTtl(decoded->ttl_seconds));
        }
    }
    // The older shape: the same response read again, as a bare conversation. Its global code has been
    // acted on by the first reading, so this one is silent.
    auto older = bizResponse<ServerModels::Session, Http::DefaultVTBizCode>(
        request, Http::BizResponseOptions::silent());
    auto secondResult = co_await std::move(older);
    auto second = VT_CO_TRY(std::move(secondResult));
    auto session = VT_CO_TRY(second.decodeBizData());
    co_return std::pair(std::move(session), fallbackSessionTtlSeconds);
}

Concurrency::Task<BizResult<ServerModels::Response::ChatSessionFetchPage,
                            ServerModels::Response::ChatSessionFetchPage::ErrorCode>>
Api::chatSessionFetchPage(AppModels::Request::ChatSessionFetchPage page) {
    auto make = http_->request(ApiEndpoint::chatSessionFetchPage, page.queryParameters());
    auto request = co_await std::move(make);
    auto await = bizResponse<ServerModels::Response::ChatSessionFetchPage,
                             ServerModels::Response::ChatSessionFetchPage::ErrorCode>(
        std::move(request), Http::BizResponseOptions::none());
    co_return co_await std::move(await);
}

Concurrency::Task<BizResult<ServerModels::Response::ChatSessionDelete, BizCodes::ChatSessionDelete>>
Api::chatSessionDelete(std::string id) {
    const AppModels::Request::ChatSessionDelete record{std::move(id)};
    auto make = http_->request(ApiEndpoint::chatSessionDelete, record.jsonText());
    auto request = co_await std::move(make);
    auto await = bizResponse<ServerModels::Response::ChatSessionDelete, BizCodes::ChatSessionDelete>(
        std::move(request), Http::BizResponseOptions::none());
    co_return co_await std::move(await);
}

Concurrency::Task<std::expected<void, Http::BizResponseError>> Api::chatSessionDeleteAll() {
    auto make = http_->request(ApiEndpoint::chatSessionDeleteAll, std::string(Http::EmptyEncodable));
    auto request = co_await std::move(make);
    auto await = bizResponse<Foundation::JSONValue, Http::DefaultVTBizCode>(std::move(request),
                                                                            Http::BizResponseOptions::none());
    auto result = co_await std::move(await);
    VT_CO_TRY(std::move(result));
    co_return std::expected<void, Http::BizResponseError>();
}

Concurrency::Task<
    BizResult<ServerModels::Response::ChatSessionUpdatePinned::Body, BizCodes::ChatSessionUpdatePinned>>
Api::chatSessionUpdatePinned(std::string id, bool pinned) {
    const ServerModels::Request::ChatSessionUpdatePinned record{std::move(id), pinned};
    auto make = http_->request(ApiEndpoint::chatSessionUpdatePinned, record.jsonText());
    auto request = co_await std::move(make);
    auto await =
        bizResponse<ServerModels::Response::ChatSessionUpdatePinned::Body, BizCodes::ChatSessionUpdatePinned>(
            std::move(request), Http::BizResponseOptions::none());
    co_return co_await std::move(await);
}

Concurrency::Task<BizResult<ServerModels::Response::UpdateTitle, BizCodes::ChatSessionUpdateTitle>>
Api::chatSessionUpdateTitle(std::string id, std::string title) {
    const AppModels::Request::ChatSessionUpdateTitle record{std::move(id), std::move(title)};
    auto make = http_->request(ApiEndpoint::chatSessionUpdateTitle, record.jsonText());
    auto request = co_await std::move(make);
    auto await = bizResponse<ServerModels::Response::UpdateTitle, BizCodes::ChatSessionUpdateTitle>(
        std::move(request), Http::BizResponseOptions::none());
    co_return co_await std::move(await);
}
