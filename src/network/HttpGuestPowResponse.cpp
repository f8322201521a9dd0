// The guest proof-of-work step of Http: a fresh challenge for each request that needs one.
#include "platform/concurrency/Sleep.hpp"
#include "platform/foundation/Try.hpp"
#include "src/events/VTEvent.hpp"
#include "src/network/BizResponseInstances.hpp"
#include "src/network/GuestChallengeResponse.hpp"
#include "src/network/Http.hpp"
#include "src/network/PowGuestAnswer.hpp"

#include <boost/json.hpp>

namespace {

Concurrency::Task<std::expected<std::string, PowGuestAnswer::Failure>> withFailureIds(
    Concurrency::Task<std::expected<std::string, Http::BizResponseError>> attempt) {
    auto answer = co_await std::move(attempt);
    if (answer) co_return std::move(*answer);
    const auto& error = answer.error();
    co_return std::unexpected(PowGuestAnswer::Failure{error.traceId(), error.cfRayId(), error.hwcRay()});
}

Concurrency::Task<bool> sleepBetweenAttempts(std::chrono::nanoseconds duration) {
    auto slept = co_await Concurrency::sleep(duration);
    co_return slept.has_value();
}

}  // namespace

Concurrency::Task<std::optional<std::string>> Http::guestPowResponse(ApiEndpoint endpoint) {
    auto attempt = [this, endpoint] { return withFailureIds(fetchGuestChallengeAnswer(endpoint)); };
    auto responding = PowGuestAnswer::respond(attempt, &sleepBetweenAttempts, &PowGuestAnswer::reportToAnalytics);
    co_return co_await std::move(responding);
}

Concurrency::Task<std::expected<std::string, Http::BizResponseError>> Http::fetchGuestChallengeAnswer(
    ApiEndpoint endpoint) {
    constexpr ApiEndpoint challengeEndpoint = ApiEndpoint::guestChallenge;
    const std::string challengePath(rawValue(challengeEndpoint));
    boost::json::object parameters;
    parameters["target_path"] = rawValue(endpoint);
    auto request = session_->request(apiBaseURL() + challengePath, Net::HTTPMethod::post,
                                     boost::json::serialize(parameters),
                                     defaultParameterEncoder(challengeEndpoint), requestHeaders());
    tag(*request);
    VTEvent::trackHttpRequest(challengePath, request->id());
    auto await = bizResponse<GuestChallengeResponse, DefaultVTBizCode>(std::move(request),
                                                                      BizResponseOptions::none());
    auto awaited = co_await std::move(await);
    auto result = VT_CO_TRY(std::move(awaited));
    // The business code is not looked at: a challenge that decodes is used.
    auto decoded = VT_CO_TRY(result.decodeBizData());
    auto solving = PowGuestAnswer::answer(std::move(decoded.guest_challenge));
    co_return co_await std::move(solving);
}
