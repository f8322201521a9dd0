#include "src/network/GuestApi.hpp"

#include "platform/foundation/Try.hpp"
#include "platform/json/JSONObjectDecoder.hpp"
#include "src/network/RegionEncoder.hpp"

#include <boost/json.hpp>

GuestApi::R GuestApi::R::decode(const Foundation::JSONNode& node) {
    const Foundation::JSONObjectDecoder object(node);
    return {object.required<std::string>("value")};
}

Concurrency::Task<std::expected<GuestApi::Value, Http::BizResponseError>> GuestApi::getValue(
    std::string url) {
    auto request = http_->plainGet(url, 3);
    auto await = bizResponse<R, Http::DefaultVTBizCode>(std::move(request), Http::BizResponseOptions::none());
    auto awaited = co_await std::move(await);
    auto result = VT_CO_TRY(std::move(awaited));
    auto decoded = VT_CO_TRY(result.decodeBizData());
    co_return Value{std::move(decoded.value), result.headers};
}

Concurrency::Task<std::expected<ServerModels::Response::IpToRegion, Http::BizResponseError>>
GuestApi::ipToRegion() {
    Http::RequestOptions options;
    options.encoder = std::make_shared<RegionEncoder>();
    auto make = http_->request(ApiEndpoint::ipToRegion, std::string("\"\""), std::move(options));
    auto request = co_await std::move(make);
    auto await = bizResponse<ServerModels::Response::IpToRegion, Http::DefaultVTBizCode>(
        std::move(request), Http::BizResponseOptions::none());
    auto awaited = co_await std::move(await);
    auto result = VT_CO_TRY(std::move(awaited));
    co_return result.decodeBizData();
}

Concurrency::Task<BizResult<std::optional<ServerModels::Response::UpdateCheck>, Http::DefaultVTBizCode>>
GuestApi::checkClientUpdate(std::string scenario) {
    boost::json::object query;
    query["scenario"] = scenario;
    auto make = http_->request(ApiEndpoint::updateCheck, boost::json::serialize(query));
    auto request = co_await std::move(make);
    auto await = bizResponse<std::optional<ServerModels::Response::UpdateCheck>, Http::DefaultVTBizCode>(
        std::move(request), Http::BizResponseOptions::none());
    co_return co_await std::move(await);
}
