#pragma once

#include "src/network/ServerModels/Response/IpToRegion.hpp"
#include "src/network/ServerModels/Response/UpdateCheck.hpp"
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

  private:
    std::shared_ptr<Http> http_;
};
