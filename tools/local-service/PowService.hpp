#pragma once

#include "tools/local-service/Server.hpp"
#include "tools/local-service/ServiceRoutes.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace LocalService {

// The service's proof-of-work side: issues challenges on the guest and signed-in challenge routes
// and checks the answers requests carry. Challenges are SHA-256 or the service's own hash, made
// so that exactly the configured counter solves them.
class PowService {
public:
    struct Options {
        std::string algorithm = "SHA-256";  // or "VantorelHashV1"
        std::int64_t difficulty = 5000;
        std::int64_t answer = 1234;  // the counter that solves each challenge
        double expireAfterMilliseconds = 65000;
        // The HTTP status of the guest route's first `failures` answers (tests of retries); the n-th
        // carries the trace id "pow-failure-n".
        int failures = 0;
        int failureStatus = 500;
        // The first `drops` challenge requests, on either route, close the connection unanswered.
        int drops = 0;
        // When set, the signed-in route takes only a token it knows; any other request is refused
        // with the global code 40003.
        AccountOfToken accountOfToken;
    };

    struct Issued {
        std::string targetPath;
        std::string salt;
        std::int64_t expireAt = 0;
        std::string challenge;  // hex target
        std::string signature;
    };

    PowService(Server& server, Options options);
    PowService(Server& server) : PowService(server, Options()) {}
    ~PowService();
    PowService(const PowService&) = delete;
    PowService& operator=(const PowService&) = delete;

    std::vector<Issued> issued() const;

    // An "X-VT-Guest-PoW-Response" value: Base64 of {"salt", "answer"} for an issued challenge,
    // with the right answer.
    bool acceptsGuestAnswer(std::string_view header) const;
    // An "X-VT-PoW-Response" value: Base64 of the six-key answer for an issued challenge.
    bool acceptsAnswer(std::string_view header) const;

    // The digest the configured algorithm gives for text, as lower-case hex.
    static std::string digestHex(std::string_view algorithm, std::string_view text);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace LocalService
