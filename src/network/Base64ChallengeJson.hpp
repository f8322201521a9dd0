#pragma once

#include <cstdint>
#include <string>

// The guest answer as sent: {"salt", "answer"}, in that order. Only encoded.
struct Base64ChallengeJson {
    std::string salt;
    std::int64_t answer = -1;

    std::string jsonText() const;
    // Standard padded Base64 of jsonText(): the value of "X-VT-Guest-PoW-Response".
    std::string headerValue() const;
};
