#include "src/network/FetchPow.hpp"

#include "platform/concurrency/Cancellation.hpp"
#include "platform/foundation/Try.hpp"
#include "src/network/PowCalculator.hpp"

Concurrency::Task<PowAnswer> fetchPow(std::shared_ptr<Api> api, std::optional<Http::RetrySetting> retry) {
    if (Concurrency::isCancelled()) co_return std::unexpected(PowError::Cancel{});
    const MachTime requestTime = MachTime::now();
    auto requesting = api->createPowChallenge(ApiEndpoint::chatCompletion, retry);
    auto challengeResult = co_await std::move(requesting);
    if (Concurrency::isCancelled()) co_return std::unexpected(PowError::Cancel{});
    const auto challenge = VT_CO_TRY(std::move(challengeResult));
    auto search = PowCalculator::solveInBackground(challenge);
    const std::int64_t found = co_await std::move(search);
    if (Concurrency::isCancelled()) co_return std::unexpected(PowError::Cancel{});
    co_return AppModels::ChallengResponse(challenge, found,
                                          std::string(AppModels::ChallengResponse::completionPath),
                                          AppModels::ChallengResponse::expiry(requestTime, challenge.expire_after));
}

PowFetchAction powFetchAction(std::shared_ptr<Api> api) {
    return [api] { return fetchPow(api, powPrefetchRetry); };
}

PowFetchAction powFallbackFetch(std::shared_ptr<Api> api) {
    return [api] { return fetchPow(api, std::nullopt); };
}
