#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/concurrency/Task.hpp"
#include "src/models/ServerModels/Response/Challenge.hpp"

// The proof-of-work searches, and the one way every challenge flow solves a challenge. Stateless:
// safe from any thread, several searches at once.
class PowCalculator {
public:
    PowCalculator() = delete;

    // Counters 0 to difficulty (inclusive) whose SHA-256 of prefix + decimal digits equals the
    // 32-byte target given as 64 hexadecimal digits (either case). -1 when none matches, when the
    // difficulty is negative or when the target is not 64 hexadecimal digits.
    static std::int64_t solveHash256(std::string_view prefix, std::int64_t difficulty, std::string_view target);

    // The service's own sponge hash; counters 0 to difficulty - 1.
    static std::int64_t solveVantorelHash(std::string_view prefix, std::int64_t difficulty, std::string_view target);

    // salt "_" expire_at "_", for example "ab_42_" or "ab_-5_".
    static std::string prefix(std::string_view salt, std::int64_t expireAt);

    // Prefix, solver by algorithm (none for `unknown`, which answers -1), difficulty and target.
    static std::int64_t solve(const ServerModels::Response::Challenge& challenge);

    // solve() on the shared background pool, so a high difficulty never blocks the caller's
    // executor (the main actor); the task goes on where it was awaited.
    static Concurrency::Task<std::int64_t> solveInBackground(ServerModels::Response::Challenge challenge);
};
