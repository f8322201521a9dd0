#pragma once

#include "platform/concurrency/Task.hpp"
#include "src/network/Http.hpp"
#include "src/voice/ASRCachedResult.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// What the recogniser takes from the signed-in account: its client (headers and websocket), the
// speech language the user chose, and its cached-result request. The account layer builds it from
// the account context.
struct SpeechAccount {
    std::shared_ptr<Http> http;
    std::optional<std::string> preferredLanguageId;
    // POST "/api/v0/asr/fetch_cached" with the audio id and a request time-out in seconds; nullopt
    // when the request failed. Main actor; cancelled with its task.
    std::function<Concurrency::Task<std::optional<ASRCachedResult>>(std::string audioId,
                                                                    double timeoutSeconds)>
        fetchCached;
};
