#include "tests/network/HttpFixture.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/TimeZone.hpp"
#include "src/network/BackOffRetry.hpp"
#include "src/network/BizResponseInstances.hpp"

#include <atomic>

namespace HttpRequestTests {
using namespace std::chrono_literals;
using Concurrency::Task;
using Net::DataRequest;

namespace {

// Waits for the request's raw outcome on the main queue.
Task<Net::DataResponse> outcome(std::shared_ptr<DataRequest> request) {
    auto body = [request](Concurrency::UnsafeContinuation<Net::DataResponse> continuation) {
        request->response(
            Concurrency::MainActor::executor(),
            [continuation](const Net::DataResponse& response) { continuation.resume(response); });
    };
    co_return co_await Concurrency::withUnsafeContinuation<Net::DataResponse>(std::move(body));
}

// Makes the endpoint's request and waits for its raw outcome.
Task<Net::DataResponse> send(Http& http, ApiEndpoint endpoint, Net::Parameters parameters,
                             Http::RequestOptions options) {
    auto request = co_await http.request(endpoint, std::move(parameters), std::move(options));
    co_return co_await outcome(std::move(request));
}

Task<Net::DataResponse> send(Http& http, ApiEndpoint endpoint, Net::Parameters parameters) {
    Http::RequestOptions none;
    co_return co_await send(http, endpoint, std::move(parameters), none);
}

}  // namespace

class HttpRequestTests : public HttpFixture {};

TEST_F(HttpRequestTests, DefaultAndPerRequestHeadersInOrder) {
    HttpHooks::shared().ipLocLeim = [] { return std::optional<std::string>("leim-hint"); };
    HttpHooks::shared().monitoringDeviceId = [] { return std::string("rangers-1"); };
    Http http(std::string("user-token"), std::nullopt);
    const auto names = [](const Net::HTTPHeaders& headers) {
        std::vector<std::string> out;
        for (const auto& [name, value] : headers.pairs()) out.push_back(name);
        return out;
    };
    EXPECT_EQ(names(http.defaultHeaders()),
              (std::vector<std::string>{"x-client-platform", "x-client-version", "x-client-locale",
                                        "user-agent", "x-client-bundle-id", "Authorization"}));
    const auto headers = http.requestHeaders();
    EXPECT_EQ(names(headers).size(), 9u);
    EXPECT_EQ(headers.value("x-hif-leim"), "leim-hint");
    EXPECT_FALSE(headers.contains("x-hif-dliq"));
    EXPECT_FALSE(headers.contains("x-guest-token"));
    EXPECT_EQ(headers.value("x-client-timezone-offset"),
              std::to_string(Foundation::TimeZone::current().secondsFromGMT()));
    EXPECT_EQ(headers.value("x-rangers-id"), "rangers-1");
    EXPECT_EQ(headers.value("x-client-platform"), "ios");
    EXPECT_EQ(headers.value("x-client-locale"), Foundation::localizedString("locale"));
    EXPECT_EQ(headers.value("user-agent")->rfind("Vantorel/", 0), 0u);

    Http both(std::string("t"), std::string("gt-guest"));
    EXPECT_EQ(both.defaultHeaders().value("Authorization"), "Bearer t");
    EXPECT_EQ(both.defaultHeaders().value("x-guest-token"), "gt-guest");
}

TEST_F(HttpRequestTests, GetPutsParametersInTheQueryAndPostInAJsonBody) {
    Http http(std::string("tok"), std::nullopt);
    Http::RequestOptions extra;
    extra.extraHeaders = {{"AUTHORIZATION", "Bearer other"}};
    run([&]() -> Task<int> {
        const Net::Parameters query = R"({"count":20,"b":"x y"})";
        const Net::Parameters body = R"({"chat_session_id":"s1"})";
        const Net::Parameters empty = std::string(Http::EmptyEncodable);
        co_await send(http, ApiEndpoint::chatSessionFetchPage, query);
        co_await send(http, ApiEndpoint::chatSessionDelete, body, extra);
        co_await send(http, ApiEndpoint::chatSessionDeleteAll, empty);
        co_return 0;
    });
    const auto get = server.requestsTo("/api/v0/chat_session/fetch_page");
    ASSERT_EQ(get.size(), 1u);
    EXPECT_EQ(get[0].method, "GET");
    EXPECT_EQ(get[0].query, "b=x%20y&count=20");
    EXPECT_EQ(get[0].body, "");
    EXPECT_EQ(get[0].header("Authorization"), "Bearer tok");
    const auto post = server.requestsTo("/api/v0/chat_session/delete");
    ASSERT_EQ(post.size(), 1u);
    EXPECT_EQ(post[0].method, "POST");
    EXPECT_EQ(post[0].body, R"({"chat_session_id":"s1"})");
    EXPECT_EQ(post[0].header("Content-Type"), "application/json");
    // The extra header replaced the bearer header in place: one Authorization only.
    int authorizations = 0;
    for (const auto& [name, value] : post[0].headers)
        authorizations += Net::HTTPHeaders::namesEqual(name, "authorization");
    EXPECT_EQ(authorizations, 1);
    EXPECT_EQ(post[0].header("Authorization"), "Bearer other");
    EXPECT_EQ(server.requestsTo("/api/v0/chat_session/delete_all").at(0).body, "{}");

    // Each request reported once, with its path and its own id.
    const auto reports = eventsNamed("http_request");
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(textOf(reports[0], "http_request_path"), "/api/v0/chat_session/fetch_page");
    EXPECT_EQ(textOf(reports[0], "http_client_trace_id").size(), 36u);
}

TEST_F(HttpRequestTests, GuestProofOfWorkOnlyForListedPathsOfGuestClients) {
    std::vector<ApiEndpoint> asked;
    HttpHooks::shared().guestPowResponse = [&](Http&, ApiEndpoint endpoint) -> Task<std::optional<std::string>> {
        asked.push_back(endpoint);
        co_return std::string("answer-b64");
    };
    HttpHooks::shared().powHeaderPaths = [] {
        return std::vector<std::string>{"/api/v0/users/login_by_mobile_sms",
                                        "/api/v0/users/create_guest_challenge"};
    };
    Http guest(std::nullopt, std::string("gt-1"));
    Http account(std::string("tok"), std::nullopt);
    run([&]() -> Task<int> {
        const Net::Parameters empty = "{}";
        co_await send(guest, ApiEndpoint::usersLoginByMobileSms, empty);
        co_await send(guest, ApiEndpoint::guestChallenge, empty);
        co_await send(guest, ApiEndpoint::chatSessionDelete, empty);
        co_await send(account, ApiEndpoint::usersLoginByMobileSms, empty);
        co_return 0;
    });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], ApiEndpoint::usersLoginByMobileSms);
    const auto sent = server.requestsTo("/api/v0/users/login_by_mobile_sms");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].header("X-VT-Guest-PoW-Response"), "answer-b64");
    EXPECT_EQ(sent[0].header("x-guest-token"), "gt-1");
    EXPECT_FALSE(sent[1].hasHeader("X-VT-Guest-PoW-Response"));
    EXPECT_FALSE(
        server.requestsTo("/api/v0/users/create_guest_challenge").at(0).hasHeader("X-VT-Guest-PoW-Response"));
}

TEST_F(HttpRequestTests, EncryptedEndpointsGoThroughTheBodyEncryptor) {
    class Marking final : public Net::ParameterEncoder {
      public:
        explicit Marking(Net::ParameterEncoderRef inner) : inner_(std::move(inner)) {}
        std::expected<void, Net::RequestError> encode(const Net::Parameters& p,
                                                      Net::URLRequest& r) const override {
            auto done = inner_->encode(p, r);
            r.headers.update("x-request-encryption-key", "k");
            r.body = "sealed";
            return done;
        }

      private:
        Net::ParameterEncoderRef inner_;
    };
    std::vector<ApiEndpoint> wrapped;
    HttpHooks::shared().bodyEncryptor = [&](ApiEndpoint endpoint, Net::ParameterEncoderRef inner) {
        wrapped.push_back(endpoint);
        return std::make_shared<Marking>(std::move(inner));
    };
    Http http(std::string("tok"), std::nullopt);
    run([&]() -> Task<int> {
        const Net::Parameters login = R"({"password":"p"})";
        const Net::Parameters none;
        co_await send(http, ApiEndpoint::usersLogin, login);
        co_await send(http, ApiEndpoint::current, none);
        co_return 0;
    });
    ASSERT_EQ(wrapped, std::vector<ApiEndpoint>{ApiEndpoint::usersLogin});
    const auto login = server.requestsTo("/api/v0/users/login").at(0);
    EXPECT_EQ(login.body, "sealed");
    EXPECT_EQ(login.header("x-request-encryption-key"), "k");
    EXPECT_EQ(server.requestsTo("/api/v0/users/current").at(0).method, "GET");
}

TEST_F(HttpRequestTests, TimeoutAppliesToThatRequestOnly) {
    server.route("GET", "/api/v0/users/current", [](const LocalService::Request&) {
        auto response = LocalService::envelopeResponse(LocalService::envelope(0));
        response.delay = 1500ms;
        return response;
    });
    Http http(std::string("tok"), std::nullopt);
    Http::RequestOptions quick;
    quick.timeout = 0.3;
    const auto [timedOut, slowOk] = run([&]() -> Task<std::pair<int, bool>> {
        const Net::Parameters none;
        auto first = co_await send(http, ApiEndpoint::current, none, quick);
        auto second = co_await send(http, ApiEndpoint::current, none);
        const int code = first.error ? first.error->underlyingCode().value_or(0) : 0;
        const bool ok = second.response && second.response->statusCode == 200;
        co_return std::make_pair(code, ok);
    });
    EXPECT_EQ(timedOut, Net::URLError::timedOut);
    EXPECT_TRUE(slowOk);
}

TEST_F(HttpRequestTests, BackOffRetryWaitsGrowingDelaysAndNeverRetriesAnHttpAnswer) {
    BackOffRetry retry(ApiEndpoint::chatSessionCreate, 1, 2, 3, 3);
    std::vector<double> waits;
    auto request = std::make_shared<DataRequest>();
    for (int i = 0; i < 4; ++i) {
        retry.retry(
            *request, Net::RequestError::sessionTaskFailed({Net::URLError::timedOut}),
            [&](Net::RetryResult r) {
                waits.push_back(r.decision == Net::RetryResult::Decision::retryWithDelay ? r.delay : -1);
            });
    }
    EXPECT_EQ(waits, (std::vector<double>{1, 2, 3, -1}));
    BackOffRetry never(ApiEndpoint::chatSessionCreate, 1, 1, 1, 0);
    never.retry(*request, Net::RequestError::sessionTaskFailed({}),
                [&](Net::RetryResult r) { EXPECT_EQ(r.decision, Net::RetryResult::Decision::doNotRetry); });

    // Over the wire: two dropped connections, then an answer.
    std::atomic<int> attempts{0};
    server.route("POST", "/api/v0/chat_session/create", [&](const LocalService::Request&) {
        LocalService::Response response = LocalService::envelopeResponse(LocalService::envelope(0));
        response.dropConnection = ++attempts <= 2;
        return response;
    });
    // A 500 whose connection drops after the head and one chunk of the body: the transfer fails,
    // so the retrier is asked, and its answer is no because the request has a response.
    server.route("POST", "/api/v0/chat/create_pow_challenge", [&](const LocalService::Request&) {
        ++attempts;
        auto response = LocalService::envelopeResponse(LocalService::envelope(0), 500);
        response.streamed = true;
        response.chunks = {{R"({"code":)", 0ms}};
        response.abortAfterChunks = true;
        return response;
    });
    Http http(std::string("tok"), std::nullopt);
    Http::RequestOptions options;
    options.retry = Http::RetrySetting{3, 0.1, 2, 1};
    const auto status = run([&]() -> Task<long> {
        const Net::Parameters empty = "{}";
        auto r = co_await send(http, ApiEndpoint::chatSessionCreate, empty, options);
        co_return r.response ? r.response->statusCode : -1;
    });
    EXPECT_EQ(status, 200);
    EXPECT_EQ(attempts.load(), 3);
    attempts = 0;
    const auto failed = run([&]() -> Task<Net::DataResponse> {
        const Net::Parameters empty = "{}";
        co_return co_await send(http, ApiEndpoint::fetchChallenge, empty, options);
    });
    ASSERT_TRUE(failed.response);
    EXPECT_EQ(failed.response->statusCode, 500);
    EXPECT_TRUE(failed.error);
    EXPECT_EQ(attempts.load(), 1);
}

}  // namespace HttpRequestTests
