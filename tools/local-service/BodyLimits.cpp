#include "tools/local-service/BodyLimits.hpp"

#include <boost/json.hpp>

namespace LocalService {

namespace {

constexpr std::uint64_t appUploadFileLimit = 100ull * 1024 * 1024;
// A form's boundaries and part headers around the file.
constexpr std::uint64_t uploadFormRoom = 64 * 1024;
constexpr const char* uploadPath = "/api/v0/file/upload_file";

}  // namespace

std::uint64_t uploadFileLimit(const std::string& settingsJson) {
    boost::system::error_code error;
    const auto settings = boost::json::parse(settingsJson, error);
    const auto* all = !error && settings.is_object() ? settings.as_object().if_contains("settings") : nullptr;
    const auto* setting =
        all && all->is_object() ? all->as_object().if_contains("max_upload_file_size") : nullptr;
    const auto* value = setting && setting->is_object() ? setting->as_object().if_contains("value") : nullptr;
    if (value && value->is_int64() && value->as_int64() > 0) return static_cast<std::uint64_t>(value->as_int64());
    if (value && value->is_uint64()) return value->as_uint64();
    return appUploadFileLimit;
}

BodyLimits serviceBodyLimits(AccountOfToken accountOfToken, const std::string& settingsJson) {
    BodyLimits limits;
    limits.accountOfToken = std::move(accountOfToken);
    limits.routes[uploadPath] = uploadFileLimit(settingsJson) + uploadFormRoom;
    return limits;
}

void limitBodies(Server& server, BodyLimits limits) {
    server.limitBodies([limits = std::move(limits)](const Request& head) {
        if (!callerOf(head, limits.accountOfToken)) return limits.signedOut;
        const auto route = limits.routes.find(head.path);
        return route == limits.routes.end() ? limits.signedIn : route->second;
    });
}

}  // namespace LocalService
