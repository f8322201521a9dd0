#pragma once

#include "tools/local-service/Server.hpp"
#include "tools/local-service/ServiceRoutes.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// How much body the service takes from a request, decided from its head before any of the body is
// read: a request without a known account's token brings only a small one (sign-in forms, codes,
// spans), a signed-in one what its route needs.
namespace LocalService {

struct BodyLimits {
    AccountOfToken accountOfToken;
    std::uint64_t signedOut = 64 * 1024;
    // Every signed-in route's JSON, a long prompt included.
    std::uint64_t signedIn = 4 * 1024 * 1024;
    // Signed-in routes that need more, by path.
    std::map<std::string, std::uint64_t, std::less<>> routes;
};

// The limits of the service whose client settings are `settingsJson` (their biz_data): the upload
// route takes a file as large as the app may send, and its form.
BodyLimits serviceBodyLimits(AccountOfToken accountOfToken, const std::string& settingsJson);

// The largest file the app uploads under these client settings: their "max_upload_file_size", or
// the app's own 100 MiB when they have none.
std::uint64_t uploadFileLimit(const std::string& settingsJson);

void limitBodies(Server& server, BodyLimits limits);

}  // namespace LocalService
