// Signed-in proof-of-work answers: the challenge request, the solve, and the answer a completion
// carries, against the local service over real HTTP.
#include "tests/network/HttpFixture.hpp"

#include "platform/concurrency/Sleep.hpp"
#include "src/foundation/ExpirableResourcePreFetcher.hpp"
#include "src/network/FetchPow.hpp"
#include "tools/local-service/PowService.hpp"

#include <boost/json.hpp>

#include <atomic>

namespace SignedInProofOfWorkTests {
using namespace std::chrono_literals;
using Concurrency::Task;
using LocalService::envelope;
using LocalService::envelopeResponse;

namespace {

constexpr std::uint64_t kSecond = 1'000'000'000;

class SignedInProofOfWorkTests : public HttpFixture {
  protected:
    PowAnswer fetch(std::optional<Http::RetrySetting> retry = std::nullopt) {
        return run([this, retry] { return fetchPow(api, retry); });
    }

    std::shared_ptr<Api> api = std::make_shared<Api>(std::make_shared<Http>(std::string("tok"), std::nullopt));
};

// The answer names the completion path, expires five seconds before the challenge's lifetime ends
// (counted from the request), and travels as "X-VT-PoW-Response" on a completion the service takes.
TEST_F(SignedInProofOfWorkTests, AnswersGoWithCompletionsAndTheServiceAcceptsThem) {
    for (const char* algorithm : {"SHA-256", "VantorelHashV1"}) {
        server.clearRequests();
        const LocalService::PowService pow(server, {.algorithm = algorithm,
                                                    .difficulty = 4000,
                                                    .answer = 2500,
                                                    .expireAfterMilliseconds = 65000});
        std::atomic<bool> accepted{false};
        server.route("POST", "/api/v0/chat/completion", [&](const LocalService::Request& request) {
            accepted = pow.acceptsAnswer(request.header("X-VT-PoW-Response"));
            return envelopeResponse(envelope(0));
        });
        const MachTime before = MachTime::now();
        const auto answer = fetch();
        const MachTime after = MachTime::now();
        ASSERT_TRUE(answer) << algorithm;
        EXPECT_EQ(answer->answer, 2500);
        EXPECT_EQ(answer->target_path, "/api/v0/chat/completion");
        EXPECT_GE(answer->expiredAt.nano, before.nano + 60 * kSecond);
        EXPECT_LE(answer->expiredAt.nano, after.nano + 60 * kSecond);

        const auto asked = server.requestsTo("/api/v0/chat/create_pow_challenge");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(boost::json::parse(asked[0].body), boost::json::parse(R"({"target_path":"/api/v0/chat/completion"})"));
        EXPECT_EQ(asked[0].header("Authorization"), "Bearer tok");

        Http::RequestOptions options;
        options.extraHeaders = {{std::string(AppModels::ChallengResponse::headerName), answer->headerValue()}};
        run([&]() -> Task<int> {
            auto request = co_await api->http().request(ApiEndpoint::chatCompletion, std::string("{}"), options);
            co_await bizResponse<Foundation::JSONValue, Http::DefaultVTBizCode>(std::move(request),
                                                                               Http::BizResponseOptions::none());
            co_return 0;
        });
        EXPECT_TRUE(accepted) << algorithm;
    }
}

// A failed challenge request comes back with its error and ids; an undecodable challenge as a
// decoding error; a task cancelled before or during the request as a cancellation.
TEST_F(SignedInProofOfWorkTests, FailuresAndCancellationsComeBackTyped) {
    server.route("POST", "/api/v0/chat/create_pow_challenge", [](const LocalService::Request&) {
        return envelopeResponse("{}", 502, "trace-502");
    });
    const auto refused = fetch();
    ASSERT_FALSE(refused);
    ASSERT_TRUE(refused.error().requestError());
    EXPECT_TRUE(refused.error().requestError()->as<Http::BizResponseError::HttpError>());
    EXPECT_EQ(refused.error().requestError()->traceId(), "trace-502");

    // A challenge without "expire_after" does not decode; the body is reported once.
    server.route("POST", "/api/v0/chat/create_pow_challenge", [](const LocalService::Request&) {
        return envelopeResponse(envelope(
            0, 0,
            R"({"challenge":{"algorithm":"SHA-256","challenge":"00","salt":"s","signature":"g","difficulty":1,"expire_at":1}})"));
    });
    const auto undecodable = fetch();
    ASSERT_FALSE(undecodable);
    ASSERT_TRUE(undecodable.error().requestError());
    EXPECT_TRUE(undecodable.error().requestError()->as<Http::BizResponseError::BizDecodeError>());
    EXPECT_EQ(eventsNamed("http_bad_response_data").size(), 1u);

    // Cancelled before it starts: no request at all.
    const LocalService::PowService pow(server);
    server.clearRequests();
    auto early = Concurrency::spawnOnMainActor([this] { return fetchPow(api, std::nullopt); });
    early.cancel();
    ASSERT_TRUE(Concurrency::runUntilFinished(early));
    EXPECT_TRUE(early.result()->error().isCancel());
    EXPECT_TRUE(server.requestsTo("/api/v0/chat/create_pow_challenge").empty());

    // Cancelled while the request is in flight: a cancellation, whatever the service then answers.
    std::atomic<int> asked{0};
    server.route("POST", "/api/v0/chat/create_pow_challenge", [&](const LocalService::Request&) {
        ++asked;
        auto response = envelopeResponse(envelope(0));
        response.delay = 500ms;
        return response;
    });
    auto late = Concurrency::spawnOnMainActor([this] { return fetchPow(api, std::nullopt); });
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return asked.load() == 1; }));
    late.cancel();
    ASSERT_TRUE(Concurrency::runUntilFinished(late));
    EXPECT_TRUE(late.result()->error().isCancel());
}

// The two operations of a pool of answers: the ahead-of-time fetch retries a request that got no
// answer (a second apart), the direct fetch does not; both fit the pool that hands answers out.
TEST_F(SignedInProofOfWorkTests, PoolOperationsRetryAheadOfTimeOnly) {
    const std::string path = "/api/v0/chat/create_pow_challenge";
    {
        // First, while no connection to the service is open: a kept-alive connection that closes is
        // opened again by the transfer itself, which would hide the missing retry.
        const LocalService::PowService pow(server, {.drops = 1});
        const auto direct = run([this] { return powFallbackFetch(api)(); });
        ASSERT_FALSE(direct);
        ASSERT_TRUE(direct.error().requestError());
        EXPECT_TRUE(direct.error().requestError()->as<Http::BizResponseError::AfError>());
        EXPECT_EQ(server.requestsTo(path).size(), 1u);
    }
    server.clearRequests();
    {
        const LocalService::PowService pow(server, {.difficulty = 100, .answer = 77, .drops = 2});
        const auto ahead = run([this] { return powFetchAction(api)(); });
        ASSERT_TRUE(ahead);
        EXPECT_EQ(ahead->answer, 77);
        EXPECT_EQ(server.requestsTo(path).size(), 3u);
    }
    const LocalService::PowService pow(server, {.difficulty = 100, .answer = 77});
    const auto pooled = run([this]() -> Task<std::pair<bool, std::int64_t>> {
        ExpirableResourcePreFetcher<AppModels::ChallengResponse, PowError> pool(1, powFetchAction(api),
                                                                               powFallbackFetch(api));
        while (!pool.fetchers[0]->ready()) co_await Concurrency::sleep(10ms);
        auto got = co_await pool.get();
        co_return got ? std::pair{got->second, got->first.answer} : std::pair{true, std::int64_t{-2}};
    });
    EXPECT_EQ(pooled, std::pair(false, std::int64_t{77}));  // the prefetched answer, not a fallback
}

}  // namespace

}  // namespace SignedInProofOfWorkTests
