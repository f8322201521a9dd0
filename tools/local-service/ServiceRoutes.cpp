/*
 * Builds envelope answers as text and installs fixed replies for a few endpoints. Business data
 * passes through envelope as ready JSON and is not parsed there, so its caller must supply valid
 * JSON. Extra settings are checked by clientSettingFrom, then parsed again by clientSettingsJson
 * when the whole object is made.
 */
#include "tools/local-service/ServiceRoutes.hpp"

#include <boost/json.hpp>

namespace LocalService {

namespace {

// Escapes the quote and the backslash and copies other characters as they are, so a"b becomes
// "a\"b".
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string envelope(std::int64_t code, std::optional<std::int64_t> bizCode, const std::string& bizDataJson,
                     std::optional<std::string> msg, std::optional<std::string> bizMsg) {
    std::string body = "{\"code\":" + std::to_string(code);
    if (msg) body += ",\"msg\":" + quoted(*msg);
    // A bizMsg given without a bizCode is dropped with the rest of "data". envelope(0, 0, "null")
    // gives {"code":0,"data":{"biz_code":0,"biz_data":null}}.
    if (bizCode) {
        body += ",\"data\":{\"biz_code\":" + std::to_string(*bizCode);
        if (bizMsg) body += ",\"biz_msg\":" + quoted(*bizMsg);
        body += ",\"biz_data\":" + bizDataJson + "}";
    }
    return body + "}";
}

Response envelopeResponse(std::string body, int status, const std::string& traceId) {
    auto response = Response::json(std::move(body), status);
    response.headers.emplace_back("x-vt-trace-id", traceId);
    response.headers.emplace_back("cf-ray", "8f00aa11bb22-LHR");
    response.headers.emplace_back("hwc-ray", "hwc-local");
    response.headers.emplace_back("x-vt-served-by", "local-service");
    return response;
}

std::string bearerToken(const Request& request) {
    const auto header = request.header("authorization");
    constexpr std::string_view scheme = "Bearer ";
    // The scheme is matched with its case and its space: "Bearer abc" gives abc, "bearer abc"
    // gives nothing.
    return header.starts_with(scheme) ? header.substr(scheme.size()) : std::string();
}

std::optional<std::string> callerOf(const Request& request, const AccountOfToken& accountOfToken) {
    const auto token = bearerToken(request);
    // Calling an empty std::function throws, so a missing lookup is treated like a missing token.
    if (token.empty() || !accountOfToken) return std::nullopt;
    return accountOfToken(token);
}

Response refusedToken() {
    return envelopeResponse(envelope(40003, std::nullopt, "{}", "invalid token"));
}

std::expected<ClientSetting, std::string> clientSettingFrom(std::string_view keyEqualsJson) {
    const auto equals = keyEqualsJson.find('=');
    // The split is at the first '=', so the value may hold more of them: k="x=y" has the key k.
    if (equals == std::string_view::npos || equals == 0)
        return std::unexpected("a client setting is KEY=JSON: " + std::string(keyEqualsJson));
    const std::string value(keyEqualsJson.substr(equals + 1));
    // With an error code, parse reports bad input instead of throwing; the text itself is kept,
    // not the parsed value.
    boost::system::error_code error;
    (void)boost::json::parse(value, error);
    if (error) return std::unexpected("the value of a client setting is JSON: " + value);
    return ClientSetting{std::string(keyEqualsJson.substr(0, equals)), value};
}

std::string clientSettingsJson(const std::vector<ClientSetting>& extraSettings) {
    boost::json::object settings{{"gcy_enabled", {{"id", 7}, {"value", true}}}};
    std::int64_t id = 100;
    // Ids run from 100 in list order, and a repeated key takes the later id and value. This parse
    // throws on bad JSON, so values must have been checked before.
    for (const auto& setting : extraSettings)
        settings[setting.key] = {{"id", id++}, {"value", boost::json::parse(setting.valueJson)}};
    return boost::json::serialize(boost::json::object{{"version", 1}, {"settings", settings}});
}

void installDefaultRoutes(Server& server) {
    // The settings are serialized once, at installation, and the handler keeps that text.
    server.route("GET", "/api/v0/client/settings", [body = clientSettingsJson()](const Request&) {
        return envelopeResponse(envelope(0, 0, body));
    });
    server.route("GET", "/api/v0/check_client_update",
                 [](const Request&) { return envelopeResponse(envelope(0, 0, "null")); });
    server.route("GET", "/api/v0/ip_to_country_code", [](const Request&) {
        return envelopeResponse(envelope(0, 0, R"({"ip":"127.0.0.1","code":"GB"})"));
    });
    server.route("GET", "/query", [](const Request&) {
        auto response = envelopeResponse(envelope(0, 0, R"({"value":"local-hint"})"));
        response.headers.emplace_back("X-hif-ttl", "3600");
        return response;
    });
    // SignInService::make also routes update_settings, and the later route wins, so these defaults
    // must be installed before it.
    for (const char* path : {"/api/v0/client/span", "/api/v0/chat/stop_stream",
                             "/api/v0/chat_session/delete_all", "/api/v0/users/update_settings"}) {
        server.route("POST", path, [](const Request&) { return envelopeResponse(envelope(0, 0, "{}")); });
    }
}

}  // namespace LocalService
