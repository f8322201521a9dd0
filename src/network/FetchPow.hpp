#pragma once

#include "src/network/Api.hpp"
#include "src/network/ChallengResponse.hpp"
#include "src/network/PowError.hpp"

#include <expected>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

// Signed-in proof-of-work answers for chat completions ("X-VT-PoW-Response").
using PowAnswer = std::expected<AppModels::ChallengResponse, PowError>;

// One answer: a challenge for "/api/v0/chat/completion", solved off the main thread. It expires
// five seconds before the challenge's lifetime ends, counted from the moment it was requested. A
// task cancelled before the request, after it or during the search gets `Cancel`, and whatever came
// by then is dropped. Main actor.
Concurrency::Task<PowAnswer> fetchPow(std::shared_ptr<Api> api, std::optional<Http::RetrySetting> retry);

// The retry setting of answers fetched ahead of need: three retries one second apart while no HTTP
// response comes.
inline constexpr Http::RetrySetting powPrefetchRetry{3, 1.0, 1.0, std::numeric_limits<double>::infinity()};

// The two operations a pool of answers is made with: its ahead-of-time fetch (retried), and the
// direct fetch when no answer is ready (not retried).
using PowFetchAction = std::function<Concurrency::Task<PowAnswer>()>;
PowFetchAction powFetchAction(std::shared_ptr<Api> api);
PowFetchAction powFallbackFetch(std::shared_ptr<Api> api);
