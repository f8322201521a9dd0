#include "src/network/PowCalculator.hpp"

#include "platform/foundation/HexDigit.hpp"

#include "platform/concurrency/Hop.hpp"
#include "platform/crypto/Sha256.hpp"
#include "src/network/PowHashSolver.hpp"

#include <array>
#include <cstring>
#include <limits>
#include <optional>

namespace {


std::optional<Crypto::Sha256::Digest> decodeTarget(std::string_view target) {
    if (target.size() != 64) return std::nullopt;
    Crypto::Sha256::Digest digest{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = Foundation::hexDigitValue(target[2 * i]);
        const int low = Foundation::hexDigitValue(target[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        digest[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return digest;
}

// The decimal text of a counter that only ever counts up by one, kept right-aligned in a buffer so
// that the next value costs a carry rather than a conversion.
class DecimalCounter {
public:
    DecimalCounter() { digits_.back() = '0'; }
    std::string_view text() const { return {digits_.data() + start_, digits_.size() - start_}; }
    void increment() {
        std::size_t i = digits_.size();
        while (i-- > start_) {
            if (digits_[i] != '9') {
                ++digits_[i];
                return;
            }
            digits_[i] = '0';
        }
        digits_[--start_] = '1';
    }

private:
    std::array<char, 24> digits_{};
    std::size_t start_ = digits_.size() - 1;
};

}  // namespace

std::int64_t PowCalculator::solveHash256(std::string_view prefix, std::int64_t difficulty, std::string_view target) {
    const auto wanted = decodeTarget(target);
    if (!wanted || difficulty < 0) return -1;
    // The prefix is hashed once; each trial continues from a copy of that state with its digits.
    Crypto::Sha256 prefixState;
    prefixState.update(prefix);
    DecimalCounter counter;
    for (std::int64_t n = 0;; ++n) {
        Crypto::Sha256 trial = prefixState;
        if (trial.update(counter.text()).digest() == *wanted) return n;
        if (n == difficulty) return -1;
        counter.increment();
    }
}

std::int64_t PowCalculator::solveVantorelHash(std::string_view prefix, std::int64_t difficulty,
                                              std::string_view target) {
    constexpr std::size_t limit = std::numeric_limits<std::uint32_t>::max();
    if (prefix.size() > limit || target.size() > limit) return -1;
    return solveHashV1(target.data(), static_cast<std::uint32_t>(target.size()), prefix.data(),
                       static_cast<std::uint32_t>(prefix.size()), difficulty);
}

std::string PowCalculator::prefix(std::string_view salt, std::int64_t expireAt) {
    std::string text(salt);
    text += '_';
    text += std::to_string(expireAt);
    text += '_';
    return text;
}

std::int64_t PowCalculator::solve(const ServerModels::Response::Challenge& challenge) {
    using ServerModels::Response::ChallengeAlgorithm;
    const std::string text = prefix(challenge.salt, challenge.expire_at);
    switch (challenge.algorithm) {
        case ChallengeAlgorithm::sha256:
            return solveHash256(text, challenge.difficulty, challenge.challenge);
        case ChallengeAlgorithm::vantorehHashV1:
            return solveVantorelHash(text, challenge.difficulty, challenge.challenge);
        case ChallengeAlgorithm::unknown:
            break;
    }
    return -1;
}

namespace {
Concurrency::Task<std::int64_t> solveHere(ServerModels::Response::Challenge challenge) {
    co_return PowCalculator::solve(challenge);
}
}  // namespace

Concurrency::Task<std::int64_t> PowCalculator::solveInBackground(ServerModels::Response::Challenge challenge) {
    auto work = solveHere(std::move(challenge));
    co_return co_await Concurrency::runOn(Concurrency::globalExecutor(), std::move(work));
}
