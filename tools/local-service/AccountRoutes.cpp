/*
 * Answers the account endpoints from one fixed set of options. installAccountRoutes moves the
 * options behind a shared pointer that the handlers hold, so they live as long as the handlers and
 * never change. A handler checks the token where its endpoint asks for one, builds its data as
 * JSON text and wraps it with envelope and envelopeResponse. The counter of created conversations
 * is the only state here that changes between requests.
 */
#include "tools/local-service/AccountRoutes.hpp"

#include "tools/local-service/ServiceRoutes.hpp"

#include <boost/json.hpp>

#include <atomic>
#include <memory>

namespace LocalService {

namespace {

// Compares whole pieces between ampersands, without decoding them: "a=1&scope=voice" is cut at 0
// to 3 and 4 to 15, and the second piece matches, while "scope=voice2" would not.
bool queryHasVoiceScope(const std::string& query) {
    for (std::size_t start = 0; start <= query.size();) {
        const auto end = std::min(query.find('&', start), query.size());
        if (query.compare(start, end - start, "scope=voice") == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string userRecordJson(const AccountRoutesOptions& options, const std::string& token) {
    boost::json::object chat{{"is_muted", options.isMuted}};
    // Left out when unset, not written as null. chat is copied into user below, so it must be
    // complete by then.
    if (options.muteUntil) chat["mute_until"] = *options.muteUntil;
    boost::json::object user{{"id", options.userId},   {"token", token},
                             {"email", options.email}, {"mobile_number", ""},
                             {"area_code", ""},        {"status", 0},
                             {"chat", chat},           {"has_legacy_chat_history", false}};
    if (options.needBirthday) user["need_birthday"] = *options.needBirthday;
    return boost::json::serialize(user);
}

void installAccountRoutes(Server& server, AccountRoutesOptions options) {
    const auto shared = std::make_shared<const AccountRoutesOptions>(std::move(options));
    server.route("GET", "/api/v0/users/current", [shared](const Request& request) {
        const auto token = bearerToken(request);
        // An empty token is refused even when accountOfToken is unset; any other token is then
        // accepted and echoed in the record.
        if (token.empty() || (shared->accountOfToken && !shared->accountOfToken(token)))
            return refusedToken();
        return envelopeResponse(envelope(0, 0, userRecordJson(*shared, token)));
    });
    server.route("GET", "/api/v0/client/settings", [shared](const Request& request) {
        return envelopeResponse(envelope(
            0, 0, queryHasVoiceScope(request.query) ? shared->voiceSettingsJson : shared->settingsJson));
    });
    auto counter = std::make_shared<std::atomic<int>>(0);
    server.route("POST", "/api/v0/chat_session/create", [shared, counter](const Request& request) {
        if (shared->accountOfToken && !callerOf(request, shared->accountOfToken)) return refusedToken();
        // The atomic increment gives each request its own number: the first conversation is
        // local-session-1, stamped 1700000001.
        const int number = ++*counter;
        const boost::json::object session{{"id", "local-session-" + std::to_string(number)},
                                          {"pinned", false},
                                          {"updated_at", 1700000000.0 + number},
                                          {"inserted_at", 1700000000.0 + number}};
        const boost::json::object data{{"chat_session", session}, {"ttl_seconds", shared->sessionTtlSeconds}};
        return envelopeResponse(envelope(0, 0, boost::json::serialize(data)));
    });
    server.route("GET", "/api/v0/share/content", [shared](const Request& request) {
        if (shared->accountOfToken && !callerOf(request, shared->accountOfToken)) return refusedToken();
        return envelopeResponse(envelope(0, 0, R"({"title":"A shared conversation","messages":[]})"));
    });
}

}  // namespace LocalService
