#pragma once

#include "tools/local-service/Server.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The service's envelope and the default answers of the endpoints the client core asks on its own.
namespace LocalService {

// {"code": code, "msg"?: msg, "data"?: {"biz_code": bizCode, "biz_msg"?: bizMsg, "biz_data": bizDataJson}}.
// Without a business code there is no "data" object.
std::string envelope(std::int64_t code, std::optional<std::int64_t> bizCode = 0,
                     const std::string& bizDataJson = "{}", std::optional<std::string> msg = std::nullopt,
                     std::optional<std::string> bizMsg = std::nullopt);

// An envelope answer with the tracing headers the service sends.
Response envelopeResponse(std::string body, int status = 200, const std::string& traceId = "local-trace");

// The account a bearer token stands for, none for a token the service did not issue.
using AccountOfToken = std::function<std::optional<std::string>(std::string_view token)>;

// The token of "Authorization: Bearer <token>"; empty without one.
std::string bearerToken(const Request& request);
// The account of the request's token: none without a token or for one the service did not issue.
std::optional<std::string> callerOf(const Request& request, const AccountOfToken& accountOfToken);
// How the service refuses a missing or unknown token: the global code 40003.
Response refusedToken();

// A remote setting the client-settings endpoint serves beside its own: the key and its value as JSON.
struct ClientSetting {
    std::string key;
    std::string valueJson;
};
// "KEY=JSON" as a setting; an error for a missing key or a value that is no JSON.
std::expected<ClientSetting, std::string> clientSettingFrom(std::string_view keyEqualsJson);

// The biz_data of the client settings: the service's own, then the extra ones (a later one of a key
// winning).
std::string clientSettingsJson(const std::vector<ClientSetting>& extraSettings = {});

// Client settings, update check, region, the IP-location GET ("/query") and the endpoints whose
// data nobody reads (span, stop stream, delete all, update settings). Tests replace any of them.
void installDefaultRoutes(Server& server);

}  // namespace LocalService
