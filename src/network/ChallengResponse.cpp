#include "src/network/ChallengResponse.hpp"

#include "platform/foundation/Data.hpp"
#include "platform/json/JSONObjectEncoder.hpp"
#include "src/network/PowCalculator.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <array>
#include <cmath>
#include <limits>

namespace AppModels {

namespace {
constexpr std::array<std::string_view, 6> kKeys{"algorithm", "challenge", "salt", "answer", "signature", "target_path"};
}

ChallengResponse::ChallengResponse(const ServerModels::Response::Challenge& c, std::int64_t answer,
                                   std::string targetPath, MachTime expiredAt)
    : algorithm(c.algorithm),
      challenge(c.challenge),
      salt(c.salt),
      answer(answer),
      signature(c.signature),
      target_path(std::move(targetPath)),
      expiredAt(expiredAt) {}

ChallengResponse::ChallengResponse(const ServerModels::Response::Challenge& c, std::string targetPath)
    : ChallengResponse(c, PowCalculator::solve(c), std::move(targetPath), MachTime{}) {
    expiredAt = MachTime::now();
}

ChallengResponse::ChallengResponse(const ServerModels::Response::Challenge& c, MachTime requestTime)
    : ChallengResponse(c, PowCalculator::solve(c), std::string(completionPath), expiry(requestTime, c.expire_after)) {}

Concurrency::Task<ChallengResponse> ChallengResponse::solved(ServerModels::Response::Challenge challenge,
                                                             std::string targetPath) {
    auto search = PowCalculator::solveInBackground(challenge);
    const std::int64_t answer = co_await std::move(search);
    co_return ChallengResponse(challenge, answer, std::move(targetPath), MachTime::now());
}

MachTime ChallengResponse::expiry(MachTime requestTime, double expireAfterMilliseconds) {
    const double nanoseconds = (expireAfterMilliseconds - 5000.0) * 1'000'000.0;
    if (!(nanoseconds >= 1.0)) return requestTime;  // also NaN
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t room = max - requestTime.nano;
    // 2^64 as a double: anything at or above it does not fit.
    if (nanoseconds >= 18446744073709551616.0) return MachTime{max};
    const auto count = static_cast<std::uint64_t>(nanoseconds);
    return MachTime{count > room ? max : requestTime.nano + count};
}

std::optional<ChallengResponse::CodingKeys> ChallengResponse::codingKey(std::string_view text) {
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (kKeys[i] == text) return static_cast<CodingKeys>(i);
    }
    return std::nullopt;
}

std::string ChallengResponse::jsonText() const {
    boost::json::object object;
    Foundation::JSONObjectEncoder e(object);
    e.setString(kKeys[0], Foundation::toRaw(algorithm));
    e.setString(kKeys[1], challenge);
    e.setString(kKeys[2], salt);
    e.setInt(kKeys[3], answer);
    e.setString(kKeys[4], signature);
    e.setString(kKeys[5], target_path);
    return Foundation::serializeJSON(object);
}

std::string ChallengResponse::headerValue() const { return Foundation::Data::fromString(jsonText()).base64EncodedString(); }

}  // namespace AppModels
