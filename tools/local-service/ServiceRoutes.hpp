#pragma once

#include "tools/local-service/Server.hpp"

#include <cstdint>
#include <optional>
#include <string>

// The service's envelope and the default answers of the endpoints the client core asks on its own.
namespace LocalService {

// {"code": code, "msg"?: msg, "data"?: {"biz_code": bizCode, "biz_msg"?: bizMsg, "biz_data": bizDataJson}}.
// Without a business code there is no "data" object.
std::string envelope(std::int64_t code, std::optional<std::int64_t> bizCode = 0,
                     const std::string& bizDataJson = "{}", std::optional<std::string> msg = std::nullopt,
                     std::optional<std::string> bizMsg = std::nullopt);

// An envelope answer with the tracing headers the service sends.
Response envelopeResponse(std::string body, int status = 200, const std::string& traceId = "local-trace");

// Client settings, update check, region, the IP-location GET ("/query") and the endpoints whose
// data nobody reads (span, stop stream, delete all, update settings). Tests replace any of them.
void installDefaultRoutes(Server& server);

}  // namespace LocalService
