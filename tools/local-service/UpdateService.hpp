#pragma once

#include "tools/local-service/Server.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>

// The update check and the store's product pages. The check compares the client's "x-client-version"
// with the latest release: an older client gets an offer, the same or a newer one null business data.
namespace LocalService {

struct UpdateRoutesOptions {
    std::string latestVersion = "0.2.0";
    // The offer's texts; none makes an offer without "show_content" (which the client takes as none).
    std::optional<std::pair<std::string, std::string>> showContent =
        std::make_pair(std::string("Version 0.2.0"), std::string("Faster answers and a new look."));
    // The JSON of "alt_app", when the offer names another app.
    std::optional<std::string> altAppJson;
    // The offer's "show_key"; empty gives "update-" and the latest version.
    std::string showKey;
};

void installUpdateRoutes(Server& server, UpdateRoutesOptions options = {});

// Whether version a is older than b: dot-separated numbers compared in turn, a missing part being 0.
// None when either is not such a version.
std::optional<bool> isOlderVersion(const std::string& a, const std::string& b);

// The answer that refuses this client: code 40005, with {"alt_app": altAppJson} (null when none).
Response clientTooOldResponse(const std::optional<std::string>& altAppJson = std::nullopt);

struct StorePagesOptions {
    // Product identifier to the page's title.
    std::map<std::string, std::string> pages;
    // Pages that answer only once this returns true (a store that does not answer).
    std::function<bool()> holdUntil;
    std::map<std::string, bool> held;  // identifiers held back by holdUntil
};

// GET "/store/app/id<identifier>": the product's page, or 404 for an unknown product.
void installStorePages(Server& server, const StorePagesOptions& options);

}  // namespace LocalService
