/*
 * Compares dotted versions to answer the update check, builds the refusal of a client that is too
 * old, and serves the store's product pages. The installers copy their options into the route
 * handlers, so changing the caller's struct afterwards has no effect on routes already installed.
 */
#include "tools/local-service/UpdateService.hpp"

#include "tools/local-service/ServiceRoutes.hpp"

#include <boost/json.hpp>

#include <charconv>
#include <vector>

namespace LocalService {

namespace {

// Splits at the dots and takes whole non-negative numbers only: "1.10.0" gives 1, 10, 0, while "",
// "1..2", "1.2.", "1.2b", "-1" and a number too big for long give none.
std::optional<std::vector<long>> versionParts(const std::string& text) {
    std::vector<long> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        const auto piece = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        long value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // from_chars stops quietly at the first character that is no digit, so "2b" would pass as
        // 2 without the comparison of the end pointer.
        if (piece.empty() || error != std::errc() || end != piece.data() + piece.size() || value < 0) {
            return std::nullopt;
        }
        parts.push_back(value);
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

}  // namespace

// Compares as numbers, not text: "0.9" is older than "0.10" because 9 < 10. "1.2" and "1.2.0" are
// equal, so neither is older.
std::optional<bool> isOlderVersion(const std::string& a, const std::string& b) {
    const auto left = versionParts(a);
    const auto right = versionParts(b);
    if (!left || !right) return std::nullopt;
    for (std::size_t i = 0; i < std::max(left->size(), right->size()); ++i) {
        const long x = i < left->size() ? (*left)[i] : 0;
        const long y = i < right->size() ? (*right)[i] : 0;
        if (x != y) return x < y;
    }
    return false;
}

void installUpdateRoutes(Server& server, UpdateRoutesOptions options) {
    server.route("GET", "/api/v0/check_client_update", [options](const Request& request) {
        const auto older = isOlderVersion(request.header("x-client-version"), options.latestVersion);
        // A version that cannot be read is answered like an up-to-date one: no offer.
        if (!older || !*older) return envelopeResponse(envelope(0, 0, "null"));
        boost::json::object offer;
        offer["show_key"] = options.showKey.empty() ? "update-" + options.latestVersion : options.showKey;
        if (options.showContent) {
            offer["show_content"] = {{"title", options.showContent->first},
                                     {"detail", options.showContent->second}};
        }
        // The text must be valid JSON: this parse throws on anything else, and it runs at each
        // request that gets an offer, not at installation.
        if (options.altAppJson) offer["alt_app"] = boost::json::parse(*options.altAppJson);
        return envelopeResponse(envelope(0, 0, boost::json::serialize(offer)));
    });
}

// altAppJson is pasted in unparsed, so it has to be complete JSON; without it the member reads
// "alt_app":null.
Response clientTooOldResponse(const std::optional<std::string>& altAppJson) {
    return envelopeResponse(R"({"code":40005,"msg":"client too old","data":{"alt_app":)" +
                            altAppJson.value_or("null") + "}}");
}

void installStorePages(Server& server, const StorePagesOptions& options) {
    // One route per product, fixed at installation: the title and the held state are worked out
    // here, not at the request.
    for (const auto& [id, title] : options.pages) {
        const bool held = options.held.contains(id);
        server.route("GET", "/store/app/id" + id, [title, held, options](const Request&) {
            auto response = Response::text(
                "<html><head><title>" + title + "</title></head><body></body></html>", 200, "text/html");
            if (held) response.holdUntil = options.holdUntil;
            return response;
        });
    }
}

}  // namespace LocalService
