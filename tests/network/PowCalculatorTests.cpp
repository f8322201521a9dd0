#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/crypto/Sha256.hpp"
#include "platform/foundation/Data.hpp"
#include "src/network/ChallengResponse.hpp"
#include "src/network/PowCalculator.hpp"
#include "src/network/PowHashSolver.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>

namespace PowCalculatorTests {

using ServerModels::Response::Challenge;
using ServerModels::Response::ChallengeAlgorithm;

namespace {

std::string sha256Hex(const std::string& text) { return Crypto::Sha256::toHex(Crypto::Sha256::hash(text)); }

std::string powHashHex(const std::string& text) {
    std::uint8_t digest[32];
    powHashV1Digest(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), digest);
    return Crypto::Sha256::toHex(Crypto::Sha256::Digest(std::to_array(digest)));
}

std::string upper(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

Challenge makeChallenge(ChallengeAlgorithm algorithm, std::string target, std::int64_t difficulty,
                        std::int64_t expireAt = 42, double expireAfter = 65000) {
    Challenge c;
    c.algorithm = algorithm;
    c.challenge = std::move(target);
    c.salt = "ab";
    c.signature = "sig";
    c.difficulty = difficulty;
    c.expire_at = expireAt;
    c.expire_after = expireAfter;
    return c;
}

TEST(PowCalculator, PrefixIsSaltExpiryAndUnderscores) {
    EXPECT_EQ(PowCalculator::prefix("ab", 42), "ab_42_");
    EXPECT_EQ(PowCalculator::prefix("ab", -5), "ab_-5_");
    EXPECT_EQ(PowCalculator::prefix("", 0), "_0_");
}

TEST(PowCalculator, Sha256SearchFindsCountersUpToAndIncludingTheDifficulty) {
    struct Case {
        std::string message;
        std::int64_t difficulty;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"ab_42_0", 0, 0},        // difficulty 0 still tries the counter 0
        {"ab_42_1", 0, -1},
        {"ab_42_1", 1, 1},        // the counter equal to the difficulty is tried
        {"ab_42_7", 8, 7},
        {"ab_42_9", 100, 9},
        {"ab_42_10", 100, 10},    // the carry into a second digit
        {"ab_42_100", 100, 100},
        {"ab_42_1000", 999, -1},
        {"ab_42_1999", 5000, 1999},
        {"ab_42_0", -1, -1},      // a negative difficulty searches nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PowCalculator::solveHash256("ab_42_", c.difficulty, sha256Hex(c.message)), c.expected) << c.message;
    }
    // Upper-case digits decode alike.
    EXPECT_EQ(PowCalculator::solveHash256("ab_42_", 10, upper(sha256Hex("ab_42_3"))), 3);
}

TEST(PowCalculator, Sha256SearchReusesALongPrefixState) {
    const std::string prefix(150, 'p');  // more than two blocks before the digits
    EXPECT_EQ(PowCalculator::solveHash256(prefix, 50, sha256Hex(prefix + "37")), 37);
}

TEST(PowCalculator, Sha256SearchRejectsTargetsThatAreNotSixtyFourHexDigits) {
    const std::string good = sha256Hex("ab_42_0");
    for (const std::string& target : {good.substr(0, 63), good + "0", std::string(), "zz" + good.substr(2),
                                      "+" + good.substr(1)}) {
        EXPECT_EQ(PowCalculator::solveHash256("ab_42_", 10, target), -1) << target;
    }
}

TEST(PowCalculator, VantorelSearchStopsBelowTheDifficulty) {
    const std::string target = powHashHex("abc_1_7");
    EXPECT_EQ(PowCalculator::solveVantorelHash("abc_1_", 8, target), 7);
    EXPECT_EQ(PowCalculator::solveVantorelHash("abc_1_", 7, target), -1);
    EXPECT_EQ(PowCalculator::solveVantorelHash("abc_1_", 0, powHashHex("abc_1_0")), -1);
    EXPECT_EQ(PowCalculator::solveVantorelHash("abc_1_", -3, target), -1);
}

TEST(PowCalculator, SolveChoosesTheSolverByAlgorithm) {
    // The same target at the counter equal to the difficulty tells the two searches apart.
    EXPECT_EQ(PowCalculator::solve(makeChallenge(ChallengeAlgorithm::sha256, sha256Hex("ab_42_5"), 5)), 5);
    EXPECT_EQ(PowCalculator::solve(makeChallenge(ChallengeAlgorithm::vantorehHashV1, powHashHex("ab_42_5"), 5)), -1);
    EXPECT_EQ(PowCalculator::solve(makeChallenge(ChallengeAlgorithm::vantorehHashV1, powHashHex("ab_42_5"), 6)), 5);
    EXPECT_EQ(PowCalculator::solve(makeChallenge(ChallengeAlgorithm::sha256, sha256Hex("ab_-5_2"), 5, -5)), 2);
    // No search runs for an unknown algorithm, even with a target that would match.
    EXPECT_EQ(PowCalculator::solve(makeChallenge(ChallengeAlgorithm::unknown, sha256Hex("ab_42_0"), 5)), -1);
}

TEST(PowCalculator, BackgroundSolveRunsOffTheMainThreadAndReturnsToIt) {
    const auto mainThread = std::this_thread::get_id();
    auto handle = Concurrency::spawnOnMainActor([]() -> Concurrency::Task<std::pair<std::int64_t, bool>> {
        auto search = PowCalculator::solveInBackground(makeChallenge(ChallengeAlgorithm::sha256, sha256Hex("ab_42_77"), 100));
        const auto answer = co_await std::move(search);
        co_return std::pair{answer, Concurrency::MainActor::isCurrent()};
    });
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return handle.isFinished(); }));
    const auto result = *handle.result();
    EXPECT_EQ(result.first, 77);
    EXPECT_TRUE(result.second);
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
}

TEST(ChallengeModels, DecodingIsStrictAndUnknownAlgorithmsFallBack) {
    const std::string full =
        R"({"algorithm":"SHA-512","challenge":"00","salt":"s","signature":"g","difficulty":10,)"
        R"("expire_at":1767225600,"expire_after":65000,"extra":true})";
    auto decoded = Challenge::fromJSON(full);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->algorithm, ChallengeAlgorithm::unknown);
    EXPECT_EQ(decoded->expire_at, 1767225600);
    EXPECT_EQ(decoded->expire_after, 65000.0);

    for (const char* bad : {
             R"({"algorithm":"SHA-256","challenge":"00","salt":"s","signature":"g","difficulty":10,"expire_at":1})",
             R"({"algorithm":"SHA-256","challenge":"00","salt":"s","signature":"g","difficulty":"10","expire_at":1,"expire_after":1})",
             R"({"algorithm":7,"challenge":"00","salt":"s","signature":"g","difficulty":10,"expire_at":1,"expire_after":1})",
         }) {
        EXPECT_FALSE(Challenge::fromJSON(bad).has_value()) << bad;
    }
    EXPECT_EQ(ServerModels::Response::challengeAlgorithmFromRawValue("VantorelHashV1"), ChallengeAlgorithm::vantorehHashV1);
    EXPECT_EQ(ServerModels::Response::challengeAlgorithmFromRawValue("unknown"), ChallengeAlgorithm::unknown);
    EXPECT_FALSE(ServerModels::Response::challengeAlgorithmFromRawValue("sha-256").has_value());
}

TEST(ChallengResponse, JsonAndHeaderHoldExactlyTheSixKeys) {
    const auto before = MachTime::now();
    const AppModels::ChallengResponse answer(makeChallenge(ChallengeAlgorithm::unknown, "00", 5),
                                             "/api/v0/file/upload_file");
    EXPECT_GE(answer.expiredAt, before);
    EXPECT_LE(answer.expiredAt, MachTime::now());

    const auto decoded = Foundation::Data::base64Encoded(answer.headerValue());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->view(), answer.jsonText());
    const auto object = boost::json::parse(answer.jsonText()).as_object();
    EXPECT_EQ(object.size(), 6u);
    EXPECT_EQ(object.at("algorithm").as_string(), "unknown");
    EXPECT_EQ(object.at("challenge").as_string(), "00");
    EXPECT_EQ(object.at("salt").as_string(), "ab");
    EXPECT_EQ(object.at("answer").as_int64(), -1);
    EXPECT_EQ(object.at("signature").as_string(), "sig");
    EXPECT_EQ(object.at("target_path").as_string(), "/api/v0/file/upload_file");

    EXPECT_EQ(AppModels::ChallengResponse::codingKey("target_path"), AppModels::ChallengResponse::CodingKeys::target_path);
    EXPECT_FALSE(AppModels::ChallengResponse::codingKey("expiredAt").has_value());
}

TEST(ChallengResponse, CompletionAnswerExpiresFiveSecondsEarlyAndClampsBadLifetimes) {
    const MachTime requested{1'000'000'000};
    const AppModels::ChallengResponse answer(makeChallenge(ChallengeAlgorithm::sha256, sha256Hex("ab_42_3"), 10, 42, 65000),
                                             requested);
    EXPECT_EQ(answer.answer, 3);
    EXPECT_EQ(answer.target_path, "/api/v0/chat/completion");
    EXPECT_EQ(answer.expiredAt.nano, requested.nano + 60'000'000'000ULL);

    using AppModels::ChallengResponse;
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(ChallengResponse::expiry(requested, 5000.5).nano, requested.nano + 500'000);
    for (double bad : {5000.0, 4999.0, -1e300, std::nan("")}) {
        EXPECT_EQ(ChallengResponse::expiry(requested, bad), requested) << bad;
    }
    EXPECT_EQ(ChallengResponse::expiry(requested, std::numeric_limits<double>::infinity()).nano, max);
    EXPECT_EQ(ChallengResponse::expiry(requested, 1e30).nano, max);
    EXPECT_EQ(ChallengResponse::expiry(MachTime{max - 10}, 5000.0 + 1.0).nano, max);
}

TEST(ChallengResponse, SolvedInBackgroundKeepsTheTargetPath) {
    auto handle = Concurrency::spawnOnMainActor([]() -> Concurrency::Task<AppModels::ChallengResponse> {
        auto solving = AppModels::ChallengResponse::solved(makeChallenge(ChallengeAlgorithm::sha256, sha256Hex("ab_42_12"), 20),
                                                           "/api/v0/file/upload_file");
        co_return co_await std::move(solving);
    });
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return handle.isFinished(); }));
    EXPECT_EQ(handle.result()->answer, 12);
    EXPECT_EQ(handle.result()->target_path, "/api/v0/file/upload_file");
}

}  // namespace

}  // namespace PowCalculatorTests
