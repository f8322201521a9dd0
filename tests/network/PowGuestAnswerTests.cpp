#include "TestClock.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/crypto/Sha256.hpp"
#include "platform/foundation/Data.hpp"
#include "src/network/PowGuestAnswer.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <deque>

namespace PowGuestAnswerTests {

namespace {

using Result = std::expected<std::string, PowGuestAnswer::Failure>;

struct Run {
    std::optional<std::string> value;
    std::vector<double> pauses;
    std::vector<PowGuestAnswer::Failure> reports;
    int attempts = 0;
};

Run respond(std::deque<Result> script) {
    auto run = std::make_shared<Run>();
    TestClock clock;
    auto attempt = [run, script = std::make_shared<std::deque<Result>>(std::move(script))]() -> Concurrency::Task<Result> {
        ++run->attempts;
        auto next = script->front();
        script->pop_front();
        co_return next;
    };
    auto handle = Concurrency::spawnOnMainActor([run, attempt, clock]() -> Concurrency::Task<void> {
        auto responding = PowGuestAnswer::respond(attempt, clock.sleepFunction(),
                                                  [run](const PowGuestAnswer::Failure& f) { run->reports.push_back(f); });
        run->value = co_await std::move(responding);
    });
    EXPECT_TRUE(Concurrency::runUntilFinished(handle));
    run->pauses = clock.sleeps();
    return *run;
}

PowGuestAnswer::Failure failure(const char* trace) { return {trace, std::string("ray-") + trace, std::nullopt}; }

TEST(PowGuestAnswer, ThreeAttemptsOneSecondApartAndOneReport) {
    const auto first = respond({Result("v1")});
    EXPECT_EQ(first.value, "v1");
    EXPECT_TRUE(first.pauses.empty());
    EXPECT_TRUE(first.reports.empty());

    const auto third = respond({std::unexpected(failure("a")), std::unexpected(failure("b")), Result("v3")});
    EXPECT_EQ(third.value, "v3");
    EXPECT_EQ(third.pauses, (std::vector<double>{1, 1}));
    EXPECT_TRUE(third.reports.empty());

    const auto none = respond({std::unexpected(failure("a")), std::unexpected(failure("b")), std::unexpected(failure("c"))});
    EXPECT_FALSE(none.value.has_value());
    EXPECT_EQ(none.attempts, 3);
    EXPECT_EQ(none.pauses, (std::vector<double>{1, 1, 1}));
    ASSERT_EQ(none.reports.size(), 1u);
    EXPECT_EQ(none.reports[0].traceId, "c");  // the ids of the last failure
    EXPECT_EQ(none.reports[0].cfRayId, "ray-c");
    EXPECT_FALSE(none.reports[0].hwcRay.has_value());
}

TEST(PowGuestAnswer, WhichRequestsAsk) {
    int reads = 0;
    const auto list = [&reads](std::vector<std::string> paths) {
        return [&reads, paths] {
            ++reads;
            return paths;
        };
    };
    const std::vector<std::string> paths{"/api/v0/users/login", "/api/v0/users/create_guest_challenge"};
    EXPECT_TRUE(PowGuestAnswer::needsAnswer(true, ApiEndpoint::usersLogin, list(paths)));
    EXPECT_FALSE(PowGuestAnswer::needsAnswer(true, ApiEndpoint::chatCompletion, list(paths)));
    EXPECT_FALSE(PowGuestAnswer::needsAnswer(true, ApiEndpoint::usersLogin, list({})));
    EXPECT_EQ(reads, 3);
    // Neither a client without a guest token nor the challenge path reads the list.
    EXPECT_FALSE(PowGuestAnswer::needsAnswer(false, ApiEndpoint::usersLogin, list(paths)));
    EXPECT_FALSE(PowGuestAnswer::needsAnswer(true, ApiEndpoint::guestChallenge, list(paths)));
    EXPECT_EQ(reads, 3);
}

TEST(PowGuestAnswer, HeaderValueIsBase64OfSaltAndAnswer) {
    struct Case {
        ServerModels::Response::ChallengeAlgorithm algorithm;
        std::int64_t expected;
    };
    for (const auto& c : {Case{ServerModels::Response::ChallengeAlgorithm::sha256, 9},
                          Case{ServerModels::Response::ChallengeAlgorithm::unknown, -1}}) {
        ServerModels::Response::Challenge challenge;
        challenge.algorithm = c.algorithm;
        challenge.salt = "ab";
        challenge.expire_at = 42;
        challenge.difficulty = 50;
        challenge.challenge = Crypto::Sha256::toHex(Crypto::Sha256::hash(std::string_view("ab_42_9")));
        auto handle = Concurrency::spawnOnMainActor([challenge] { return PowGuestAnswer::answer(challenge); });
        ASSERT_TRUE(Concurrency::runUntilFinished(handle));
        const auto json = Foundation::Data::base64Encoded(*handle.result());
        ASSERT_TRUE(json.has_value());
        EXPECT_EQ(json->view(), R"({"salt":"ab","answer":)" + std::to_string(c.expected) + "}");
        EXPECT_EQ(boost::json::parse(json->view()).as_object().size(), 2u);
    }
}

}  // namespace

}  // namespace PowGuestAnswerTests
