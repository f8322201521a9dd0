#pragma once

#include "src/network/BizResponse.hpp"
#include "src/network/DefaultVTBizCode.hpp"
#include "src/network/ServerModels/Response/ClientSettings.hpp"

// A facade that can fetch the remote settings: the signed-in Api and the GuestApi.
class WithClientSettingsApi {
  public:
    virtual ~WithClientSettingsApi() = default;
    virtual Http& http() const = 0;

    // GET "/api/v0/client/settings" with "scope", "did" and "app_id", silent, retried up to ten
    // times one second apart while no HTTP response comes. On success the exposure report
    // ("vt_settings_exposure") follows on the main queue. Main actor.
    Concurrency::Task<BizResult<ServerModels::Response::ClientSettings, Http::DefaultVTBizCode>>
    clientSettings(std::optional<std::string> scope, std::optional<std::string> did);
};
