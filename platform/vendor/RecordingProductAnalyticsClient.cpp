/*
 * Records product-analytics use in two places: events go as JSON lines to the analytics file,
 * set-up calls to the call log. The host callback and the application id are shared state under
 * mutex_, which requestHost reads together. The callback should be set before start, since start
 * asks it for hosts while building its log entry.
 */
#include "platform/vendor/RecordingProductAnalyticsClient.hpp"

#include "platform/vendor/CallLog.hpp"
#include "platform/vendor/RecordingFiles.hpp"
#include "platform/vendor/SharedClient.hpp"

#include <boost/json.hpp>

namespace Vendor {

namespace {
using SharedAnalytics = SharedClient<ProductAnalyticsClient, RecordingProductAnalyticsClient>;
std::string flag(bool value) {
    return value ? "1" : "0";
}
}  // namespace

std::shared_ptr<ProductAnalyticsClient> ProductAnalyticsClient::shared() {
    return SharedAnalytics::get();
}
void ProductAnalyticsClient::setShared(std::shared_ptr<ProductAnalyticsClient> client) {
    SharedAnalytics::set(std::move(client));
}

void RecordingProductAnalyticsClient::setRequestHostBlock(RequestHostBlock block) {
    {
        // The lock covers just the assignment and is released before the call is logged.
        const std::lock_guard lock(mutex_);
        requestHostBlock_ = std::move(block);
    }
    CallLog::record({"analytics", "set_request_host_block", {}});
}

void RecordingProductAnalyticsClient::start(const Configuration& configuration) {
    {
        // Stored before the loop below, because requestHost passes this id to the callback. The
        // scope must also close first: requestHost takes the same non-recursive mutex and would
        // deadlock.
        const std::lock_guard lock(mutex_);
        appId_ = configuration.appId;
    }
    CallLog::Call call{"analytics", "start", {}};
    call.details["app_id"] = configuration.appId;
    call.details["has_launch_options"] = flag(configuration.launchOptions.has_value());
    call.details["channel"] = configuration.channel;
    call.details["ab_enable"] = flag(configuration.abEnable);
    call.details["service_vendor"] = configuration.serviceVendor;
    call.details["track_crash"] = flag(configuration.trackCrash);
    call.details["auto_track_in_web_view"] = flag(configuration.autoTrackInWebView);
    call.details["auto_track_event_type"] = std::to_string(configuration.autoTrackEventType);
    call.details["auto_track_enabled"] = flag(configuration.autoTrackEnabled);
    call.details["show_debug_log"] = flag(configuration.showDebugLog);
    call.details["log_encryption_enabled"] = flag(configuration.logEncryptionEnabled);
    // Adds the keys host_0, host_4 and host_5. An empty value means that no callback was set, or
    // that it gave no host or an empty one.
    for (const std::int64_t kind : {0, 4, 5}) {
        call.details["host_" + std::to_string(kind)] = requestHost(kind).value_or("");
    }
    CallLog::record(std::move(call));
}

void RecordingProductAnalyticsClient::setUserUniqueID(const std::optional<std::string>& userId) {
    CallLog::record({"analytics",
                     "set_user_unique_id",
                     {{"user_id", userId.value_or("")}, {"cleared", flag(!userId.has_value())}}});
}

void RecordingProductAnalyticsClient::logEvent(const std::string& name, const PropertyMap& properties) {
    boost::json::object line;
    line["kind"] = "event";
    line["name"] = name;
    // propertyMapJSON returns text; parsing it back nests the properties as an object instead of
    // one quoted string.
    line["properties"] = boost::json::parse(propertyMapJSON(properties));
    RecordingFiles::appendLine(RecordingFiles::analyticsFile(), boost::json::serialize(line));
}

std::optional<std::string> RecordingProductAnalyticsClient::requestHost(std::int64_t kind) const {
    RequestHostBlock block;
    std::string appId;
    {
        // Both values are copied under the lock and the callback runs after it is released, so a
        // callback that itself calls this client does not block on mutex_.
        const std::lock_guard lock(mutex_);
        block = requestHostBlock_;
        appId = appId_;
    }
    if (!block) return std::nullopt;
    return block(appId, kind);
}

}  // namespace Vendor
