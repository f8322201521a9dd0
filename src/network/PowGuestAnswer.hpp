#pragma once

#include "platform/concurrency/Task.hpp"
#include "src/models/ServerModels/Response/Challenge.hpp"
#include "src/network/ApiEndpoint.hpp"

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The guest proof-of-work step of a request: whether a request needs "X-VT-Guest-PoW-Response",
// and the three attempts, one second apart, to get its value.
namespace PowGuestAnswer {

inline constexpr std::string_view headerName = "X-VT-Guest-PoW-Response";
inline constexpr int attempts = 3;
inline constexpr std::chrono::seconds pause{1};

// The trace ids of a failed attempt, for the report after the last one.
struct Failure {
    std::optional<std::string> traceId;
    std::optional<std::string> cfRayId;
    std::optional<std::string> hwcRay;
};

// A guest client asks for every path that "pow_header_paths" lists, except the challenge path itself.
// The list is read only for such a request: its reader keeps the first value it reads.
bool needsAnswer(bool hasGuestToken, ApiEndpoint endpoint,
                 const std::function<std::vector<std::string>()>& powHeaderPaths);

// Solves the challenge on the background pool and encodes {"salt", "answer"}: the header value.
// The task goes on where it was awaited.
Concurrency::Task<std::string> answer(ServerModels::Response::Challenge challenge);

using Attempt = std::function<Concurrency::Task<std::expected<std::string, Failure>>()>;
// Sleeps on the caller's executor; the result (false when cancelled) is not needed here.
using Sleep = std::function<Concurrency::Task<bool>(std::chrono::nanoseconds)>;
using ReportFailure = std::function<void(const Failure& last)>;

// Up to three attempts; after each failure a pause of one second (a cancelled pause counts as done).
// The first value is returned at once; after the third failure reportFailure gets the last ids and
// the result is nothing.
Concurrency::Task<std::optional<std::string>> respond(Attempt attempt, Sleep sleep, ReportFailure reportFailure);

}  // namespace PowGuestAnswer

namespace PowGuestAnswer {
// The report after the last failure: "create_pow_error" of type "response_error" with its ids.
void reportToAnalytics(const Failure& last);
}  // namespace PowGuestAnswer
