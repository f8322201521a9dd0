// The proof-of-work challenge endpoint of Api.
#include "platform/foundation/Try.hpp"
#include "src/network/Api.hpp"
#include "src/network/BizResponseInstances.hpp"

#include <boost/json.hpp>

Concurrency::Task<std::expected<ServerModels::Response::Challenge, Http::BizResponseError>>
Api::createPowChallenge(ApiEndpoint targetPath, std::optional<Http::RetrySetting> retry) {
    boost::json::object parameters;
    parameters["target_path"] = rawValue(targetPath);
    Http::RequestOptions options;
    options.retry = retry;
    auto make = http_->request(ApiEndpoint::fetchChallenge, boost::json::serialize(parameters),
                               std::move(options));
    auto request = co_await std::move(make);
    auto await = bizResponse<ServerModels::Response::ChallengeResponse, Http::DefaultVTBizCode>(
        std::move(request), Http::BizResponseOptions::none());
    auto awaited = co_await std::move(await);
    auto result = VT_CO_TRY(std::move(awaited));
    auto decoded = VT_CO_TRY(result.decodeBizData());
    co_return std::move(decoded.challenge);
}
