#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/concurrency/Task.hpp"
#include "src/foundation/MachTime.hpp"
#include "src/models/ServerModels/Response/Challenge.hpp"

namespace AppModels {

// A solved proof-of-work challenge, as the client returns it in "X-VT-PoW-Response". Only encoded;
// expiredAt never leaves the client.
struct ChallengResponse {
    enum class CodingKeys { algorithm, challenge, salt, answer, signature, target_path };

    ServerModels::Response::ChallengeAlgorithm algorithm = ServerModels::Response::ChallengeAlgorithm::unknown;
    std::string challenge;
    std::string salt;
    std::int64_t answer = -1;
    std::string signature;
    std::string target_path;
    MachTime expiredAt;

    static constexpr std::string_view completionPath = "/api/v0/chat/completion";
    static constexpr std::string_view headerName = "X-VT-PoW-Response";

    // init(challenge:targetPath:): solves on the calling thread; expiredAt is the moment it is built.
    ChallengResponse(const ServerModels::Response::Challenge& challenge, std::string targetPath);
    // init(challenge:requestTime:): the prefetched completion answer; solves on the calling thread and
    // expires five seconds before the challenge's lifetime ends, counted from the request time.
    ChallengResponse(const ServerModels::Response::Challenge& challenge, MachTime requestTime);
    // A record around an answer already found.
    ChallengResponse(const ServerModels::Response::Challenge& challenge, std::int64_t answer, std::string targetPath,
                     MachTime expiredAt);

    // The first initialiser with the search on the background pool; the task goes on where it was
    // awaited (the main actor for the upload and guest flows).
    static Concurrency::Task<ChallengResponse> solved(ServerModels::Response::Challenge challenge,
                                                      std::string targetPath);

    // requestTime + (expire_after - 5000) ms. A lifetime at or below five seconds, or one that is not
    // a number, gives requestTime itself (already expired); a huge one saturates.
    static MachTime expiry(MachTime requestTime, double expireAfterMilliseconds);

    static std::optional<CodingKeys> codingKey(std::string_view text);

    // The JSON object with exactly the six keys, compact.
    std::string jsonText() const;
    // Standard padded Base64 of jsonText(): the value of "X-VT-PoW-Response".
    std::string headerValue() const;
};

}  // namespace AppModels
