// The guest proof-of-work step as the client runs it: challenge, solve and header over real HTTP.
#include "tests/network/HttpFixture.hpp"

#include "src/network/BizResponseInstances.hpp"
#include "tools/local-service/PowService.hpp"

#include <boost/json.hpp>

#include <mutex>

namespace GuestProofOfWorkTests {

using Concurrency::Task;
using LocalService::envelope;
using LocalService::envelopeResponse;

namespace {

constexpr const char* kSmsPath = "/api/v0/users/create_sms_verification_code";

// What the service saw of one request to a guarded path.
struct Seen {
    bool answerAccepted = false;
    bool hadAnswer = false;
    std::optional<std::string> plainBody;
};

class GuestProofOfWorkTests : public HttpFixture {
  protected:
    // The sms-code route: checks the guest answer and opens the encrypted body.
    void guardSmsRoute(const LocalService::PowService& pow) {
        server.route("POST", kSmsPath, [this, &pow](const LocalService::Request& request) {
            const std::lock_guard lock(mutex);
            Seen s;
            s.hadAnswer = request.hasHeader("X-VT-Guest-PoW-Response");
            s.answerAccepted = pow.acceptsGuestAnswer(request.header("X-VT-Guest-PoW-Response"));
            s.plainBody = testBodyDecryptor().open(request);
            seen.push_back(s);
            return envelopeResponse(envelope(0, s.answerAccepted ? 0 : 7, "{}"));
        });
    }

    // Sends the sms-code request on a client and awaits its envelope.
    BizResult<Foundation::JSONValue, Http::DefaultVTBizCode> sendSms(Http& http) {
        return run([&http]() -> Task<BizResult<Foundation::JSONValue, Http::DefaultVTBizCode>> {
            auto request = co_await http.request(ApiEndpoint::usersCreateSmsVerificationCode,
                                                 std::string(R"({"mobile":"13800000000","area_code":"+86"})"));
            co_return co_await bizResponse<Foundation::JSONValue, Http::DefaultVTBizCode>(
                std::move(request), Http::BizResponseOptions::none());
        });
    }

    std::mutex mutex;
    std::vector<Seen> seen;
    Http guest{std::nullopt, std::string("gt-00000000-0000-4000-8000-000000000000")};
};

// The installed steps, nothing replaced: a listed path of a guest client gets a fresh challenge for
// that path, solved by either algorithm, and the body still goes encrypted. A failed challenge
// request is tried again a second later.
TEST_F(GuestProofOfWorkTests, ListedGuestRequestsCarryAnAnswerTheServiceAccepts) {
    struct Case {
        const char* algorithm;
        int failures;
    };
    for (const auto& c : {Case{"SHA-256", 0}, Case{"VantorelHashV1", 1}}) {
        seen.clear();
        server.clearRequests();
        const LocalService::PowService pow(
            server, {.algorithm = c.algorithm, .difficulty = 4000, .answer = 3071, .failures = c.failures});
        guardSmsRoute(pow);
        const auto result = sendSms(guest);
        ASSERT_TRUE(result) << c.algorithm;
        EXPECT_EQ(result->bizCode, 0) << c.algorithm;
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(seen[0].answerAccepted) << c.algorithm;
        EXPECT_EQ(seen[0].plainBody, R"({"mobile":"13800000000","area_code":"+86"})");

        ASSERT_EQ(pow.issued().size(), 1u);
        EXPECT_EQ(pow.issued()[0].targetPath, kSmsPath);
        const auto asked = server.requestsTo("/api/v0/users/create_guest_challenge");
        ASSERT_EQ(asked.size(), static_cast<std::size_t>(1 + c.failures));
        // The challenge request is the guest's own, plain and without an answer of its own.
        EXPECT_EQ(asked.back().header("x-guest-token"), "gt-00000000-0000-4000-8000-000000000000");
        EXPECT_FALSE(asked.back().hasHeader("X-VT-Guest-PoW-Response"));
        EXPECT_FALSE(asked.back().hasHeader("x-request-encryption-key"));
        EXPECT_EQ(boost::json::parse(asked.back().body), boost::json::parse(R"({"target_path":")" +
                                                                            std::string(kSmsPath) + "\"}"));
    }
    EXPECT_TRUE(eventsNamed("create_pow_error").empty());

    // A signed-in client never asks, and a path off the list is never guarded.
    const LocalService::PowService pow(server);
    guardSmsRoute(pow);
    seen.clear();
    Http account(std::string("tok"), std::nullopt);
    ASSERT_TRUE(sendSms(account));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].hadAnswer);
    HttpHooks::shared().powHeaderPaths = [] { return std::vector<std::string>{"/api/v0/users/login"}; };
    ASSERT_TRUE(sendSms(guest));
    EXPECT_FALSE(seen.back().hadAnswer);
    EXPECT_TRUE(pow.issued().empty());
}

// Three failed challenge requests: three pauses of a second, one report with the ids of the last
// failure, and the request goes on without the header.
TEST_F(GuestProofOfWorkTests, ThreeFailuresLeaveTheHeaderOutAfterOneReport) {
    const LocalService::PowService pow(server, {.failures = 3, .failureStatus = 503});
    guardSmsRoute(pow);
    const auto started = std::chrono::steady_clock::now();
    const auto result = sendSms(guest);
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(result);
    EXPECT_EQ(result->bizCode, 7);  // the service refused the request without an answer
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].hadAnswer);
    EXPECT_EQ(server.requestsTo("/api/v0/users/create_guest_challenge").size(), 3u);
    EXPECT_GE(waited, std::chrono::seconds(3));

    const auto reports = eventsNamed("create_pow_error");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(textOf(reports[0], "create_pow_error_type"), "response_error");
    EXPECT_EQ(textOf(reports[0], "http_trace_id"), "pow-failure-3");
    EXPECT_EQ(textOf(reports[0], "cf_ray_id"), "8f00aa11bb22");
    EXPECT_EQ(textOf(reports[0], "hwc_ray"), "hwc-local");
}

}  // namespace

}  // namespace GuestProofOfWorkTests
