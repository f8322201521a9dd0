#include "src/network/Api.hpp"

#include "platform/foundation/Try.hpp"
#include "src/network/BizResponse.hpp"
#include "src/network/BizResponseOptions.hpp"

Concurrency::Task<std::expected<ServerModels::User, Http::BizResponseError>> Api::currentUser() {
    auto make = http().request(ApiEndpoint::current, std::nullopt);
    auto request = co_await std::move(make);
    auto awaiting = bizResponse<ServerModels::User, Http::DefaultVTBizCode>(std::move(request),
                                                                            Http::BizResponseOptions{});
    auto awaited = co_await std::move(awaiting);
    auto result = VT_CO_TRY(std::move(awaited));
    co_return result.decodeBizData();
}
