#include "src/network/PowGuestAnswer.hpp"

#include "src/events/VTEvent.hpp"
#include "src/network/Base64ChallengeJson.hpp"
#include "src/network/PowCalculator.hpp"

#include <algorithm>

namespace PowGuestAnswer {

bool needsAnswer(bool hasGuestToken, ApiEndpoint endpoint,
                 const std::function<std::vector<std::string>()>& powHeaderPaths) {
    if (!hasGuestToken || endpoint == ApiEndpoint::guestChallenge) return false;
    const std::string_view path = rawValue(endpoint);
    const auto paths = powHeaderPaths();
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

Concurrency::Task<std::string> answer(ServerModels::Response::Challenge challenge) {
    std::string salt = challenge.salt;
    auto search = PowCalculator::solveInBackground(std::move(challenge));
    const std::int64_t found = co_await std::move(search);
    const Base64ChallengeJson json{std::move(salt), found};
    co_return json.headerValue();
}

Concurrency::Task<std::optional<std::string>> respond(Attempt attempt, Sleep sleep, ReportFailure reportFailure) {
    Failure last;
    for (int tried = 0;; ++tried) {
        auto trying = attempt();
        auto result = co_await std::move(trying);
        if (result) co_return std::move(*result);
        last = std::move(result.error());
        auto pausing = sleep(pause);
        co_await std::move(pausing);
        if (tried + 1 == attempts) break;
    }
    if (reportFailure) reportFailure(last);
    co_return std::nullopt;
}

}  // namespace PowGuestAnswer

namespace PowGuestAnswer {
void reportToAnalytics(const Failure& last) {
    VTEvent::trackCreatePowError(true, last.traceId.value_or(""), last.cfRayId.value_or(""), last.hwcRay.value_or(""));
}
}  // namespace PowGuestAnswer
