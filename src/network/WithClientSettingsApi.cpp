/*
 * Fetches the remote settings and, after a success, reports which ones were received. The request
 * is built first and then awaited as a silent business response; the caller gets the result
 * whether or not the report can be made.
 */
#include "src/network/WithClientSettingsApi.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Settings.hpp"
#include "src/events/VTEvent.hpp"
#include "src/network/HttpHooks.hpp"

#include <boost/json.hpp>

#include <limits>
#include <string>
#include <vector>

namespace {

using SettingsData = Http::BizData<ServerModels::Response::ClientSettings, Http::DefaultVTBizCode>;

// Decodes the settings from the response again, on its own; if that fails no event is sent and the
// caller's result is untouched.
void reportExposure(const SettingsData& data, const std::optional<std::string>& scope) {
    const auto settings = data.decodeBizData();
    if (!settings) return;
    std::vector<std::string> ids;
    ids.reserve(settings->settings.size());
    for (const auto& [key, setting] : settings->settings) ids.push_back(std::to_string(setting.id));
    // The hook itself may be unset, and when set may give no id; both cases report an empty
    // string.
    const auto& deviceId = HttpHooks::shared().deviceId;
    VTEvent::send("vt_settings_exposure", {{"vt_did", (deviceId ? deviceId() : std::nullopt).value_or("")},
                                           {"vt_settings_scope", scope.value_or("")},
                                           {"vt_settings_version", settings->version},
                                           {"vt_setting_ids", std::move(ids)}});
}

}  // namespace

Concurrency::Task<BizResult<ServerModels::Response::ClientSettings, Http::DefaultVTBizCode>>
WithClientSettingsApi::clientSettings(std::optional<std::string> scope, std::optional<std::string> did) {
    boost::json::object query;
    // A missing scope or did is written as an explicit null, so the key is in the query object
    // either way.
    query["scope"] = scope ? boost::json::value(*scope) : boost::json::value(nullptr);
    query["did"] = did ? boost::json::value(*did) : boost::json::value(nullptr);
    query["app_id"] = Foundation::Settings::shared().string("clientSettings.appId", "");
    Http::RequestOptions options;
    options.retry = Http::RetrySetting{10, 1, 1, std::numeric_limits<double>::infinity()};
    auto make =
        http().request(ApiEndpoint::clientSettings, boost::json::serialize(query), std::move(options));
    auto request = co_await std::move(make);
    auto await = bizResponse<ServerModels::Response::ClientSettings, Http::DefaultVTBizCode>(
        std::move(request), Http::BizResponseOptions::silent());
    auto result = co_await std::move(await);
    // The posted closure holds copies of the result and scope, because this coroutine may have
    // finished and released its own before the closure runs. A failed request is returned without
    // a report.
    if (result) {
        // The report runs later and never holds up the caller.
        Concurrency::MainActor::post([data = *result, scope] { reportExposure(data, scope); });
    }
    co_return result;
}
