// The shared-link endpoints of Api, and the speech cache.
#include "platform/foundation/Try.hpp"
#include "src/network/Api.hpp"
#include "src/network/AppModels/Request/ASRFetchCache.hpp"
#include "src/network/BizResponseInstances.hpp"
#include "src/network/DecimalText.hpp"

#include <boost/json.hpp>

namespace {

std::string shareIdParameters(const std::string& shareId) {
    boost::json::object parameters;
    parameters["share_id"] = shareId;
    return boost::json::serialize(parameters);
}

}  // namespace

Concurrency::Task<BizResult<ServerModels::Response::ShareCreate, BizCodes::ShareCreate>> Api::shareCreate(
    std::string chatSessionId, std::vector<std::int64_t> messageIds) {
    struct Request {
        std::string chat_session_id;
        std::vector<std::int64_t> message_ids;
    };
    const Request record{std::move(chatSessionId), std::move(messageIds)};
    boost::json::object body;
    body["chat_session_id"] = record.chat_session_id;
    boost::json::array ids;
    for (const auto id : record.message_ids) ids.emplace_back(id);
    body["message_ids"] = std::move(ids);
    auto make = http_->request(ApiEndpoint::shareCreate, boost::json::serialize(body));
    auto request = co_await std::move(make);
    auto await = bizResponse<ServerModels::Response::ShareCreate, BizCodes::ShareCreate>(
        std::move(request), Http::BizResponseOptions::none());
    co_return co_await std::move(await);
}

Concurrency::Task<std::expected<ServerModels::Response::ShareList, Http::BizResponseError>> Api::shareList(
    std::int64_t count, std::optional<double> lteDate) {
    boost::json::object query;
    query["count"] = count;
    // A date goes as its shortest decimal text; without one the key is left out.
    query["lte_date"] = lteDate ? boost::json::value(decimalText(*lteDate)) : boost::json::value(nullptr);
    auto make = http_->request(ApiEndpoint::shareList, boost::json::serialize(query));
    auto request = co_await std::move(make);
    auto await = bizResponse<ServerModels::Response::ShareList, Http::DefaultVTBizCode>(
        std::move(request), Http::BizResponseOptions::none());
    auto awaited = co_await std::move(await);
    auto result = VT_CO_TRY(std::move(awaited));
    co_return result.decodeBizData();
}

Concurrency::Task<BizResult<Foundation::JSONValue, BizCodes::ShareDelete>> Api::shareDelete(
    std::string shareId) {
    auto make = http_->request(ApiEndpoint::shareDelete, shareIdParameters(shareId));
    auto request = co_await std::move(make);
    auto await = bizResponse<Foundation::JSONValue, BizCodes::ShareDelete>(std::move(request),
                                                                           Http::BizResponseOptions::none());
    co_return co_await std::move(await);
}

Concurrency::Task<BizResult<ServerModels::Response::ShareContent, BizCodes::ShareContent>> Api::shareContent(
    std::string shareId) {
    auto make = http_->request(ApiEndpoint::shareContent, shareIdParameters(shareId));
    auto request = co_await std::move(make);
    auto await = bizResponse<ServerModels::Response::ShareContent, BizCodes::ShareContent>(
        std::move(request), Http::BizResponseOptions::none());
    co_return co_await std::move(await);
}

Concurrency::Task<BizResult<ServerModels::Response::ShareFork, BizCodes::ShareFork>> Api::shareFork(
    std::string shareId) {
    auto make = http_->request(ApiEndpoint::shareFork, shareIdParameters(shareId));
    auto request = co_await std::move(make);
    auto await = bizResponse<ServerModels::Response::ShareFork, BizCodes::ShareFork>(
        std::move(request), Http::BizResponseOptions::none());
    co_return co_await std::move(await);
}

Concurrency::Task<BizResult<ServerModels::Response::ASRCacheContent, BizCodes::AsrFetchCached>>
Api::asrFetchCached(std::string audioId, std::optional<double> timeout) {
    const AppModels::Request::ASRFetchCache record{std::move(audioId)};
    Http::RequestOptions options;
    options.timeout = timeout;
    auto make = http_->request(ApiEndpoint::asrFetchCached, record.jsonText(), std::move(options));
    auto request = co_await std::move(make);
    auto await = bizResponse<ServerModels::Response::ASRCacheContent, BizCodes::AsrFetchCached>(
        std::move(request), Http::BizResponseOptions::none());
    co_return co_await std::move(await);
}
