/*
 * Runs real Net::Session requests against a LocalService::Server inside the test process, then
 * compares what the response handlers received with what the server recorded. Handlers are
 * delivered on the main actor, so each test has to pump it with runUntil or runFor; nothing
 * arrives while the test merely blocks. Where a handler must not run twice, or a request must not
 * go out, the test pumps a little longer before checking. The death tests run in child processes,
 * because loading or holding the network library is state of the whole process.
 */
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/net/Session.hpp"
#include "platform/net/TrustedCertificates.hpp"
#include "tests/support/BrokenLibraryFolder.hpp"
#include "tools/local-service/Server.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>
#include <thread>

namespace SessionTests {

namespace {

using Concurrency::MainActor;
using namespace std::chrono_literals;

// The number of calls is kept beside the last response because a second call would overwrite the
// response without leaving a trace.
struct Collected {
    int calls = 0;
    Net::DataResponse response;
};

// The handler keeps a reference, so the Collected has to live until the request has ended or can
// no longer call back. The count is a plain int: the handler checks that it runs on the main
// actor, which the test pumps itself.
Net::DataRequest::Handler collect(Collected& into) {
    return [&into](const Net::DataResponse& r) {
        EXPECT_TRUE(MainActor::isCurrent());
        ++into.calls;
        into.response = r;
    };
}

// Agrees to a fixed number of retries, 0.05 s apart, and refuses from then on. Both branches call
// done exactly once, so the request that asked is always given an answer.
class BackOff final : public Net::RequestRetrier {
  public:
    explicit BackOff(int times) : times_(times) {}
    void retry(Net::Request&, const Net::RequestError&, std::function<void(Net::RetryResult)> done) override {
        ++asked;
        // The old value is compared before the decrement. Starting from 2, the calls see 2, 1 and
        // 0: two retries and then a refusal, which makes three questions in all. Later calls go
        // below zero and still refuse.
        if (times_-- > 0) {
            done(Net::RetryResult::retryAfter(0.05));
        } else {
            done(Net::RetryResult::doNotRetry());
        }
    }
    // Atomic, so that the test may read it while retry() runs on another thread.
    std::atomic<int> asked{0};

  private:
    int times_;
};

TEST(NetSession, QueryAndJsonBodiesHeadersAndOneCallPerHandler) {
    LocalService::Server server;
    server.route("GET", "/api/v0/get",
                 [](const auto&) { return LocalService::Response::json("{\"ok\":1}"); });
    server.route("POST", "/api/v0/post", [](const auto& r) { return LocalService::Response::json(r.body); });
    Net::Session session;

    Collected got, late;
    // With no encoder given, the JSON object of a GET becomes the query string.
    auto get = session.request(server.baseUrl() + "/api/v0/get", Net::HTTPMethod::get,
                               R"({"b":"x y","a":1,"flag":true,"skip":null})", nullptr,
                               Net::HTTPHeaders{{"x-client-platform", "ios"}});
    get->response(MainActor::executor(), collect(got));
    ASSERT_TRUE(MainActor::runUntil([&] { return got.calls == 1; }));
    EXPECT_EQ(got.response.response->statusCode, 200);
    EXPECT_EQ(got.response.data.value_or(""), "{\"ok\":1}");
    EXPECT_FALSE(got.response.error);
    // A handler added after completion still runs, once.
    get->response(MainActor::executor(), collect(late));
    // The late handler gets the stored result; the request is not sent again, as the single
    // recorded request below shows.
    ASSERT_TRUE(MainActor::runUntil([&] { return late.calls == 1; }));
    // Time for a wrong second delivery to the first handler, which adding another one might have
    // set off.
    MainActor::runFor(50ms);
    EXPECT_EQ(got.calls, 1);

    const auto seen = server.requestsTo("/api/v0/get");
    ASSERT_EQ(seen.size(), 1u);
    // Keys come out sorted, the space as %20, true as 1, and the null member is left out: b, a,
    // flag, skip turn into a, b, flag.
    EXPECT_EQ(seen[0].query, "a=1&b=x%20y&flag=1");
    EXPECT_EQ(seen[0].header("x-client-platform"), "ios");

    Collected posted;
    // The returned handle is dropped at the end of the statement, yet the request runs on to its
    // handler. With the JSON encoder the object travels as the body, and the encoder supplies the
    // content type.
    session
        .request(server.baseUrl() + "/api/v0/post", Net::HTTPMethod::post, R"({"k":"v"})",
                 Net::JSONParameterEncoder::makeDefault())
        ->response(MainActor::executor(), collect(posted));
    ASSERT_TRUE(MainActor::runUntil([&] { return posted.calls == 1; }));
    EXPECT_EQ(posted.response.data.value_or(""), R"({"k":"v"})");
    EXPECT_EQ(server.requestsTo("/api/v0/post").at(0).header("Content-Type"), "application/json");
}

// Compares the two kinds of handler: responseData treats an empty body as an error unless the
// status allows for none, while response passes on whatever came.
TEST(NetSession, BodyLessAnswersAndValidation) {
    LocalService::Server server;
    server.route("GET", "/empty", [](const auto&) { return LocalService::Response::text("", 200); });
    server.route("GET", "/nocontent", [](const auto&) { return LocalService::Response::text("", 204); });
    server.route("GET", "/fail", [](const auto&) { return LocalService::Response::json("{}", 500); });
    Net::Session session;

    Collected empty, noContent, failed, validated;
    session.request(server.baseUrl() + "/empty", Net::HTTPMethod::get)
        ->responseData(MainActor::executor(), collect(empty));
    session.request(server.baseUrl() + "/nocontent", Net::HTTPMethod::get)
        ->responseData(MainActor::executor(), collect(noContent));
    session.request(server.baseUrl() + "/fail", Net::HTTPMethod::get)
        ->response(MainActor::executor(), collect(failed));
    session.request(server.baseUrl() + "/fail", Net::HTTPMethod::get)
        ->validate()
        .response(MainActor::executor(), collect(validated));
    // The four requests are under way together and may finish in any order, so the wait is for the
    // sum of their calls.
    ASSERT_TRUE(MainActor::runUntil(
        [&] { return empty.calls + noContent.calls + failed.calls + validated.calls == 4; }));

    ASSERT_TRUE(empty.response.error);
    EXPECT_TRUE(empty.response.error->isEmptyInputSerializationError());
    // A 200 of zero bytes has a body, empty; a 204 has none.
    ASSERT_TRUE(empty.response.data);
    EXPECT_TRUE(empty.response.data->empty());
    // The same handler that fails for the empty 200 accepts a 204, and the missing body is told
    // apart from an empty one by data being unset.
    EXPECT_FALSE(noContent.response.error);
    EXPECT_FALSE(noContent.response.data);
    EXPECT_EQ(noContent.response.response->statusCode, 204);
    EXPECT_FALSE(failed.response.error);  // a status is not an error unless validated
    EXPECT_EQ(failed.response.response->statusCode, 500);
    ASSERT_TRUE(validated.response.error);
    // The failure carries the status that caused it, so a caller can still tell a 500 from other
    // refused answers.
    EXPECT_EQ(validated.response.error->kind, Net::RequestError::Kind::responseValidationFailed);
    EXPECT_EQ(validated.response.error->unacceptableStatusCode, 500);
}

// The answer is sent in three pieces with pauses of 40 ms, so it cannot be taken for a body
// delivered whole. One callback receives the head, the chunks and the completion as alternatives
// of a variant.
TEST(NetSession, StreamDeliversHeadChunksThenCompletionInOrder) {
    LocalService::Server server;
    server.route("POST", "/stream", [](const auto&) {
        auto r = LocalService::Response::eventStream(
            {{"event: ready\n", 0ms}, {"data: {}\n\n", 40ms}, {"data: [DONE]\n\n", 40ms}});
        // Sent in lower case and looked up below in mixed case: header names must match whatever
        // their case.
        r.headers.emplace_back("x-vt-sse-heartbeat-timeout-secs", "30");
        return r;
    });
    Net::Session session;
    std::vector<std::string> order;
    std::string body;
    bool done = false;
    auto stream = session.streamRequest(server.baseUrl() + "/stream", Net::HTTPMethod::post, "{}",
                                        Net::JSONParameterEncoder::makeDefault());
    stream->responseStream(MainActor::executor(), [&](const Net::DataStreamRequest::Event& event) {
        if (auto* head = std::get_if<Net::DataStreamRequest::Head>(&event)) {
            order.push_back("head");
            EXPECT_EQ(head->response.value("X-VT-SSE-Heartbeat-Timeout-Secs").value_or(""), "30");
        } else if (auto* chunk = std::get_if<Net::DataStreamRequest::Chunk>(&event)) {
            // How many chunks arrive depends on how the transport cuts the bytes, so a run of them
            // is noted once. The joined body, not the count, shows that nothing was lost or
            // reordered.
            if (order.empty() || order.back() != "chunk") order.push_back("chunk");
            body += chunk->bytes;
        } else {
            order.push_back("complete");
            // Anything that is neither head nor chunk has to be the completion; std::get would
            // throw for another alternative.
            EXPECT_FALSE(std::get<Net::DataStreamRequest::Complete>(event).error);
            done = true;
        }
    });
    ASSERT_TRUE(MainActor::runUntil([&] { return done; }));
    EXPECT_EQ(order, (std::vector<std::string>{"head", "chunk", "complete"}));
    EXPECT_EQ(body, "event: ready\ndata: {}\n\ndata: [DONE]\n\n");
}

TEST(NetSession, TimeOutAndCancellationEachEndTheRequestOnce) {
    LocalService::Server server;
    // Answers only after the test is over: each request here ends by its time limit or its cancel.
    for (const auto* path : {"/slow", "/held"})
        server.route("GET", path, [](const auto&) {
            auto r = LocalService::Response::json("{}");
            r.delay = 10min;
            return r;
        });
    Net::Session session;

    Collected timedOut;
    // The time limit is set in the closure that may change the URLRequest before it is sent. It is
    // 0.3 s against an answer delayed by ten minutes, so only the limit can end this request.
    session
        .request(server.baseUrl() + "/slow", Net::HTTPMethod::get, std::nullopt, nullptr, {}, nullptr,
                 [](Net::URLRequest& r) { r.timeoutInterval = 0.3; })
        ->response(MainActor::executor(), collect(timedOut));

    Collected cancelled, cancelledEarly;
    // The only request to /held, so the thread below can tell from the server's record that this
    // one has arrived.
    auto slow = session.request(server.baseUrl() + "/held", Net::HTTPMethod::get);
    slow->response(MainActor::executor(), collect(cancelled));
    auto early = session.request(server.baseUrl() + "/slow", Net::HTTPMethod::get);
    early->cancel();  // before any handler is registered
    // Cancelled from another thread once the service is holding it.
    std::thread([slow, &server] {
        while (server.requestsTo("/held").empty()) std::this_thread::sleep_for(1ms);
        // The thread owns a copy of the request handle, so the request outlives any early return
        // of the test. Its polling waits for the server to have the request, which makes this a
        // cancel in mid-transfer and not one before sending.
        slow->cancel();
    }).detach();
    // Registered after the cancel and still called, with the cancellation as its error.
    early->response(MainActor::executor(), collect(cancelledEarly));

    ASSERT_TRUE(
        MainActor::runUntil([&] { return timedOut.calls && cancelled.calls && cancelledEarly.calls; }));
    ASSERT_TRUE(timedOut.response.error);
    EXPECT_EQ(timedOut.response.error->underlyingCode(), Net::URLError::timedOut);
    EXPECT_TRUE(cancelled.response.error && cancelled.response.error->isExplicitlyCancelledError());
    EXPECT_TRUE(cancelledEarly.response.error && cancelledEarly.response.error->isExplicitlyCancelledError());
    EXPECT_TRUE(slow->isCancelled());
    // Each request may end only once. Pumping on gives a second ending time to appear, for
    // instance a cancelled transfer that also reports its own failure, and the sum would then
    // exceed 3.
    MainActor::runFor(50ms);
    EXPECT_EQ(cancelled.calls + cancelledEarly.calls + timedOut.calls, 3);
}

TEST(NetSession, RetriersAreAskedOnlyForTransportFailures) {
    // A port with nobody listening: connection refused on every attempt.
    std::uint16_t closedPort;
    {
        // The server is there only to obtain a free port; it is destroyed at the end of this
        // block, which leaves the port with no listener.
        LocalService::Server probe;
        closedPort = probe.port();
    }
    Net::Session session;
    auto backOff = std::make_shared<BackOff>(2);
    Collected refused;
    session
        .request(
            "http://127.0.0.1:" + std::to_string(closedPort) + "/x", Net::HTTPMethod::get, std::nullopt,
            nullptr, {},
            std::make_shared<Net::Interceptor>(std::vector<std::shared_ptr<Net::RequestRetrier>>{backOff}))
        ->response(MainActor::executor(), collect(refused));
    ASSERT_TRUE(MainActor::runUntil([&] { return refused.calls == 1; }));
    // The first attempt and both retries fail, and the retrier is asked after each failure: three
    // questions, of which two led to a retry.
    EXPECT_EQ(backOff->asked, 3);
    EXPECT_EQ(refused.response.retryCount, 2u);
    EXPECT_EQ(refused.response.error->underlyingCode(), Net::URLError::cannotConnectToHost);

    LocalService::Server server;
    server.route("GET", "/500", [](const auto&) { return LocalService::Response::json("{}", 500); });
    // This retrier would agree five times, so a count of zero shows that it was not asked, not
    // that it refused. An HTTP answer, even a 500, means the transport worked.
    auto never = std::make_shared<BackOff>(5);
    Collected answered;
    session
        .request(server.baseUrl() + "/500", Net::HTTPMethod::get, std::nullopt, nullptr, {},
                 std::make_shared<Net::Interceptor>(std::vector<std::shared_ptr<Net::RequestRetrier>>{never}))
        ->response(MainActor::executor(), collect(answered));
    ASSERT_TRUE(MainActor::runUntil([&] { return answered.calls == 1; }));
    EXPECT_EQ(never->asked, 0);
    EXPECT_EQ(server.requestsTo("/500").size(), 1u);
}

// The body is deliberately not empty: a test that follows the redirect can see whether this text
// has leaked into the final answer.
LocalService::Response redirectTo(std::string location, int status = 302) {
    LocalService::Response r = LocalService::Response::text("moved", status);
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

TEST(NetSession, RedirectsKeepHostBoundHeadersToTheirHostAndReportTheURLThatAnswered) {
    // The server speaks TLS because the requests below carry a bearer token, which the session
    // refuses to send over plain HTTP.
    const auto identity = LocalService::TlsIdentity::makeSelfSigned();
    LocalService::Server server(LocalService::Server::Options{identity, 0});
    // The same server under another host name stands for another host.
    const std::string elsewhere = "https://localhost:" + std::to_string(server.port());
    server.route("GET", "/here", [](const auto&) { return redirectTo("/landed"); });
    server.route("GET", "/away", [elsewhere](const auto&) { return redirectTo(elsewhere + "/landed"); });
    server.route("GET", "/landed", [](const auto&) { return LocalService::Response::json(R"({"ok":1})"); });
    server.route("POST", "/keep", [](const auto&) { return redirectTo("/echo", 307); });
    server.route("POST", "/see-other", [](const auto&) { return redirectTo("/echo-get", 303); });
    server.route("POST", "/echo", [](const auto& r) { return LocalService::Response::json(r.body); });
    server.route("GET", "/echo-get", [](const auto& r) {
        return LocalService::Response::json("{\"got\":\"" + r.method + "\"}");
    });
    // The last member names extra headers that are bound to the first host. Authorization is not
    // listed here and is still held back below, so it is bound without being configured.
    Net::Session session(Net::Session::Configuration{60, identity.certificatePem, {"x-device-id"}});
    const Net::HTTPHeaders headers{
        {"Authorization", "Bearer t"}, {"x-device-id", "d-1"}, {"x-client-platform", "ios"}};

    // Runs one request to its end and returns a copy of the response. The local Collected may be
    // captured by reference because the pumping returns only after the handler has run or the wait
    // has failed. EXPECT is used since ASSERT cannot be used in a function that returns a value.
    const auto fetch = [&](const std::string& url, Net::HTTPMethod method = Net::HTTPMethod::get,
                           Net::Parameters body = std::nullopt) {
        Collected got;
        session
            .request(url, method, std::move(body),
                     method == Net::HTTPMethod::get ? nullptr : Net::JSONParameterEncoder::makeDefault(),
                     headers)
            ->response(MainActor::executor(), collect(got));
        EXPECT_TRUE(MainActor::runUntil([&] { return got.calls == 1; }));
        return got.response;
    };

    const auto same = fetch(server.baseUrl() + "/here");
    ASSERT_TRUE(same.response);
    EXPECT_EQ(same.response->statusCode, 200);
    // The reported address is that of the last hop, here built from a Location that held only a
    // path.
    EXPECT_EQ(same.response->url, server.baseUrl() + "/landed");
    EXPECT_EQ(same.data.value_or(""), R"({"ok":1})");  // the redirect's own body is not part of it
    auto landed = server.requestsTo("/landed");
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0].header("Authorization"), "Bearer t");
    EXPECT_EQ(landed[0].header("x-device-id"), "d-1");

    // The record is emptied so that the next look at /landed sees the hop from the other host name
    // alone.
    server.clearRequests();
    const auto away = fetch(server.baseUrl() + "/away");
    ASSERT_TRUE(away.response);
    EXPECT_EQ(away.response->url, elsewhere + "/landed");
    // The response names the address that answered, while the request keeps the one it was made
    // with; code that needs either must pick the right one.
    EXPECT_EQ(away.request->url, server.baseUrl() + "/away");
    landed = server.requestsTo("/landed");
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0].header("Host"), "localhost:" + std::to_string(server.port()));
    // Both bound headers were sent with the first request and are dropped on the hop to the other
    // host name, while the ordinary platform header goes along.
    EXPECT_FALSE(landed[0].hasHeader("Authorization"));
    EXPECT_FALSE(landed[0].hasHeader("x-device-id"));
    EXPECT_EQ(landed[0].header("x-client-platform"), "ios");

    // 307 repeats the method and body; 303 goes on as a GET without the body.
    const auto kept = fetch(server.baseUrl() + "/keep", Net::HTTPMethod::post, R"({"k":"v"})");
    EXPECT_EQ(kept.data.value_or(""), R"({"k":"v"})");
    const auto seen = fetch(server.baseUrl() + "/see-other", Net::HTTPMethod::post, R"({"k":"v"})");
    // The server echoes the method it saw, so this shows the POST turned into a GET; the next line
    // shows that the body was dropped with it.
    EXPECT_EQ(seen.data.value_or(""), R"({"got":"GET"})");
    EXPECT_TRUE(server.requestsTo("/echo-get").at(0).body.empty());
}

// A credential never crosses the network in clear, not even to loopback: the request fails before
// anything is sent. The same request without one goes out.
TEST(NetSession, CredentialsAreNeverSentOverPlainHttp) {
    LocalService::Server plain;
    plain.route("GET", "/x", [](const auto&) { return LocalService::Response::json("{}"); });
    // One more header is declared as bound to its host, which also makes it count as a credential
    // in the table below.
    Net::Session session(Net::Session::Configuration{60, std::nullopt, {"x-guest-token"}});
    // Each row gives the headers to send and whether the request may leave. The last one carries
    // an Authorization header with an empty value: that holds no credential, so the request goes
    // out.
    const struct {
        const char* name;
        Net::HTTPHeaders headers;
        bool sent;
    } rows[] = {
        {"a bearer token", {{"Authorization", "Bearer t-1"}, {"x-client-platform", "ios"}}, false},
        {"a cookie", {{"Cookie", "sid=1"}}, false},
        {"a header the session binds to its host", {{"x-guest-token", "g-1"}}, false},
        {"nothing secret", {{"x-client-platform", "ios"}, {"Authorization", ""}}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Emptied for each row, so the count below is that row's own: 1 if it was sent, 0 if it
        // was stopped.
        plain.clearRequests();
        Collected got;
        session.request(plain.baseUrl() + "/x", Net::HTTPMethod::get, std::nullopt, nullptr, row.headers)
            ->response(MainActor::executor(), collect(got));
        ASSERT_TRUE(MainActor::runUntil([&] { return got.calls == 1; }));
        EXPECT_EQ(plain.requests().size(), row.sent ? 1u : 0u);
        if (row.sent) {
            EXPECT_FALSE(got.response.error);
        } else {
            ASSERT_TRUE(got.response.error);
            // The refusal comes as a specific error code, so a caller can tell it from a failed
            // connection.
            EXPECT_EQ(got.response.error->underlyingCode(),
                      Net::URLError::appTransportSecurityRequiresSecureConnection);
        }
    }
}

// Three ways a redirect ends in an error: a step down to plain HTTP, an endless loop and a scheme
// other than HTTP.
TEST(NetSession, RedirectsNeverLeaveHttpsForHttpAndEndAfterTen) {
    const auto identity = LocalService::TlsIdentity::makeSelfSigned();
    LocalService::Server secure(LocalService::Server::Options{identity, 0});
    LocalService::Server plain;
    plain.route("GET", "/landed", [](const auto&) { return LocalService::Response::json("{}"); });
    secure.route("GET", "/down", [&](const auto&) { return redirectTo(plain.baseUrl() + "/landed"); });
    secure.route("GET", "/loop", [](const auto&) { return redirectTo("/loop", 301); });
    secure.route("GET", "/ftp", [](const auto&) { return redirectTo("ftp://127.0.0.1/file"); });
    Net::Session session(Net::Session::Configuration{60, identity.certificatePem, {}});
    // Each call has its own Collected and pumps until its handler has run, so the three cases run
    // one after another and cannot mix their results.
    const auto fetch = [&](const std::string& path) {
        Collected got;
        session.request(secure.baseUrl() + path, Net::HTTPMethod::get)
            ->response(MainActor::executor(), collect(got));
        EXPECT_TRUE(MainActor::runUntil([&] { return got.calls == 1; }));
        return got.response;
    };

    const auto down = fetch("/down");
    ASSERT_TRUE(down.error);
    EXPECT_EQ(down.error->underlyingCode(), Net::URLError::appTransportSecurityRequiresSecureConnection);
    // No credential was involved here, and the hop is still refused before the plain server sees
    // any request: the rule for redirects is stricter than the one for first requests.
    EXPECT_TRUE(plain.requests().empty());

    const auto loop = fetch("/loop");
    ASSERT_TRUE(loop.error);
    EXPECT_EQ(loop.error->underlyingCode(), Net::URLError::httpTooManyRedirects);
    // The first request and ten followed redirects make eleven; the eleventh answer is a redirect
    // too, and that one is not followed.
    EXPECT_EQ(secure.requestsTo("/loop").size(), 11u);

    const auto ftp = fetch("/ftp");
    ASSERT_TRUE(ftp.error);
    EXPECT_EQ(ftp.error->underlyingCode(), Net::URLError::unsupportedURL);
}

TEST(NetSession, TlsTrustsOnlyTheConfiguredCertificates) {
    const auto identity = LocalService::TlsIdentity::makeSelfSigned();
    LocalService::Server server(LocalService::Server::Options{identity, 0});
    server.route("GET", "/hello", [](const auto&) { return LocalService::Response::json("{}"); });

    // The two sessions ask the same server for the same path, so the certificate given to this one
    // is the only difference between success and refusal.
    Net::Session trusting(Net::Session::Configuration{60, identity.certificatePem});
    Net::Session strict;
    Collected ok, refused;
    trusting.request(server.baseUrl() + "/hello", Net::HTTPMethod::get)
        ->response(MainActor::executor(), collect(ok));
    strict.request(server.baseUrl() + "/hello", Net::HTTPMethod::get)
        ->response(MainActor::executor(), collect(refused));
    ASSERT_TRUE(MainActor::runUntil([&] { return ok.calls && refused.calls; }));
    EXPECT_FALSE(ok.response.error);
    ASSERT_TRUE(refused.response.error);
    // A default session does not accept the self-signed certificate and reports it as untrusted,
    // not as a general connection failure.
    EXPECT_EQ(refused.response.error->underlyingCode(), Net::URLError::serverCertificateUntrusted);
}

TEST(NetSession, MultipartUploadReportsProgressAndArrivesWhole) {
    LocalService::Server server;
    server.route("POST", "/upload", [](const LocalService::Request& r) {
        return LocalService::Response::json("{\"size\":" + std::to_string(r.body.size()) + "}");
    });
    Net::Session session;
    // A fixed boundary makes the Content-Type header below predictable.
    Net::MultipartFormData form("b0undary");
    // The file name contains quotes, which would end the quoted filename parameter early if sent
    // as they are; they go out as %22.
    form.append(std::string(300000, 'x'), "file", "a \"b\".txt", "text/plain");
    Collected uploaded;
    long long lastSent = 0;
    auto upload = session.upload(form, server.baseUrl() + "/upload");
    upload->uploadProgress(MainActor::executor(), [&](long long sent, long long) { lastSent = sent; });
    upload->response(MainActor::executor(), collect(uploaded));
    ASSERT_TRUE(MainActor::runUntil([&] { return uploaded.calls == 1; }));
    // The server reports how many bytes it received. Comparing that with contentLength() ties the
    // length computed beforehand to the body actually sent, boundaries and part headers included.
    EXPECT_EQ(uploaded.response.data.value_or(""), "{\"size\":" + std::to_string(form.contentLength()) + "}");
    const auto received = server.requestsTo("/upload").at(0);
    EXPECT_EQ(received.header("Content-Type"), "multipart/form-data; boundary=b0undary");
    EXPECT_NE(received.body.find("filename=\"a %22b%22.txt\""), std::string::npos);
    EXPECT_GT(lastSent, 0);
}

// Progress is remembered by the request, so a handler that comes too late for every update still
// gets the last one instead of silence.
TEST(NetSession, AProgressHandlerAttachedAfterTheUploadHearsItsLastProgress) {
    LocalService::Server server;
    server.route("POST", "/upload",
                 [](const LocalService::Request&) { return LocalService::Response::json("{}"); });
    Net::Session session;
    Net::MultipartFormData form("b0undary");
    form.append(std::string(100000, 'x'), "file", "a.txt", "text/plain");
    Collected uploaded;
    auto upload = session.upload(form, server.baseUrl() + "/upload");
    upload->response(MainActor::executor(), collect(uploaded));
    // The upload must have ended before the progress handler is attached; otherwise an ordinary
    // update could satisfy the check.
    ASSERT_TRUE(MainActor::runUntil([&] { return uploaded.calls == 1; }));
    long long sent = 0, total = 0;
    upload->uploadProgress(MainActor::executor(), [&](long long s, long long t) { sent = s, total = t; });
    ASSERT_TRUE(MainActor::runUntil([&] { return sent > 0; }));
    EXPECT_EQ(sent, static_cast<long long>(form.contentLength()));
    // The total covers the whole multipart body, not only the 100000 bytes of the file, and at the
    // end both numbers are equal.
    EXPECT_EQ(total, sent);
}

// A JSON array has no keys to turn into a query, so encoding fails. The error still arrives
// through the handler, like any other outcome, and the server sees nothing.
TEST(NetSession, EncoderFailureFailsTheRequestWithoutSendingIt) {
    LocalService::Server server;
    Net::Session session;
    Collected failed;
    session.request(server.baseUrl() + "/x", Net::HTTPMethod::get, "[1,2]")
        ->response(MainActor::executor(), collect(failed));
    ASSERT_TRUE(MainActor::runUntil([&] { return failed.calls == 1; }));
    EXPECT_EQ(failed.response.error->kind, Net::RequestError::Kind::parameterEncoderFailed);
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace

namespace {

// Owns a file with a unique name and removes it when destroyed. write() replaces the content under
// the same path, which lets a test change a file that a form already refers to.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& content) {
        char pattern[] = "/tmp/vt-net-upload-XXXXXX";
        // mkstemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array and the path is taken only after the call. It also creates and opens the
        // file; the descriptor is not needed, since write() opens the path itself.
        const int fd = ::mkstemp(pattern);
        path_ = pattern;
        ::close(fd);
        write(content);
    }
    ~TemporaryFile() {
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    void write(const std::string& content) const {
        // The stream is a temporary, closed at the end of this statement, so the new content is in
        // the file before the caller goes on.
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << content;
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace

// A file part is read while the body is sent, in pieces no larger than asked for, and a body whose
// file shrank meanwhile fails instead of going out short. A form of up to 10,000,000 bytes is read
// into memory when the request is made; a larger one goes out as its file is when it is sent.
TEST(NetSession, FormsUpToTheThresholdAreEncodedInMemoryLargerOnesStreamed) {
    const TemporaryFile file(std::string(100000, 'a'));
    Net::MultipartFormData form("b0undary");
    form.append("caption", "note");
    // The form keeps the path, not the bytes: the lengths asked for further down follow the file
    // as it is rewritten.
    form.appendFile(file.path(), "file", "a.txt", "text/plain");
    const auto body = form.makeUploadBody();
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)->size(), form.contentLength());
    auto reader = (*body)->open();
    ASSERT_TRUE(reader);
    std::string streamed;
    // Much smaller than the file, so the body has to be gathered over more than a hundred reads,
    // some of which meet the joins between headers, file and closing boundary.
    char piece[1000];
    for (;;) {
        const auto got = (*reader)->read(piece, sizeof piece);
        ASSERT_TRUE(got);
        ASSERT_LE(*got, sizeof piece);
        // Zero bytes mean the end of the body; an error would have failed the assertion above.
        if (*got == 0) break;
        streamed.append(piece, *got);
    }
    // Reading in pieces and encoding in memory must give the same bytes, since which of the two is
    // used depends on size alone.
    EXPECT_EQ(streamed, form.encode().value());

    LocalService::Server server;
    server.route("POST", "/upload",
                 [](const LocalService::Request&) { return LocalService::Response::json("{}"); });
    Net::Session session;
    // With the file empty, the length of the form is what surrounds it: boundaries, part headers
    // and the caption. Subtracting this from a wanted form size gives the file size that hits it
    // exactly.
    file.write("");
    const std::size_t overhead = form.contentLength();
    const std::size_t threshold = Net::MultipartFormData::encodingMemoryThreshold;
    struct Row {
        std::size_t formSize;
        char sent;  // the bytes that go out when the file is rewritten between making and sending
    };
    // The limit itself still counts as small, and one byte more does not. The 1000-byte row lies
    // well below the limit yet above the overhead, so the unsigned subtraction below does not
    // wrap.
    for (const auto& row : {Row{threshold, 'a'}, Row{threshold + 1, 'b'}, Row{1000, 'a'}}) {
        SCOPED_TRACE(row.formSize);
        const std::size_t fileSize = row.formSize - overhead;
        file.write(std::string(fileSize, 'a'));
        ASSERT_EQ(form.contentLength(), row.formSize);
        server.clearRequests();
        Collected sent;
        // The request is made now but waits for resume(). A small form reads its file at this
        // point; a large one only notes where it is.
        auto upload = session.upload(form, server.baseUrl() + "/upload", Net::HTTPMethod::post, {}, nullptr,
                                     nullptr, Net::Session::Start::onResume);
        upload->response(MainActor::executor(), collect(sent));
        MainActor::runFor(50ms);
        EXPECT_TRUE(server.requests().empty());
        // The size stays the same so that the length fixed earlier still holds. Only the letter
        // that arrives tells when the file was read: 'a' when the request was made, 'b' when it
        // was sent.
        file.write(std::string(fileSize, 'b'));  // same size, other bytes
        upload->resume();
        ASSERT_TRUE(MainActor::runUntil([&] { return sent.calls == 1; }));
        ASSERT_FALSE(sent.response.error);
        const auto received = server.requestsTo("/upload").at(0).body;
        EXPECT_EQ(received.size(), row.formSize);
        // Searches for the whole run of one letter, so a body mixing old and new bytes would fail.
        EXPECT_NE(received.find(std::string(fileSize, row.sent)), std::string::npos);
    }

    // Shrunk after a streamed body was made: the request fails rather than send a short body.
    file.write(std::string(threshold, 'a'));
    // A file as large as the threshold plus the overhead around it puts the form above the limit,
    // so this body is streamed and its length is set before the file shrinks.
    auto shrunk = session.upload(form, server.baseUrl() + "/upload", Net::HTTPMethod::post, {}, nullptr,
                                 nullptr, Net::Session::Start::onResume);
    Collected failed;
    shrunk->response(MainActor::executor(), collect(failed));
    file.write("short");
    shrunk->resume();
    ASSERT_TRUE(MainActor::runUntil([&] { return failed.calls == 1; }));
    ASSERT_TRUE(failed.response.error);
    // The same kind of error as for a file that cannot be read at all: the body could not be
    // provided, whatever the network did.
    EXPECT_EQ(failed.response.error->kind, Net::RequestError::Kind::createUploadableFailed);

    // A content type cannot start a header of its own.
    Net::MultipartFormData typed("b1");
    typed.append("x", "field", "f.txt", "text/plain\r\nX-Injected: 1");
    // A line break is what would start a new header, so the encoded form must not contain one in
    // front of the injected name.
    EXPECT_EQ(typed.encode().value().find("\r\nX-Injected"), std::string::npos);

    // A file that is not there fails at once, without a transfer.
    server.clearRequests();
    Net::MultipartFormData missing;
    missing.appendFile("/nonexistent/vt-file", "file");
    Collected refused;
    // Adding the missing file raised no error; the failure is reported through the handler once
    // the upload is made.
    session.upload(missing, server.baseUrl() + "/upload")->response(MainActor::executor(), collect(refused));
    ASSERT_TRUE(MainActor::runUntil([&] { return refused.calls == 1; }));
    EXPECT_EQ(refused.response.error->kind, Net::RequestError::Kind::createUploadableFailed);
    EXPECT_EQ(server.requestsTo("/upload").size(), 0u);
}

// A request made to wait goes out on resume(); cancelled before that, it ends at once, unsent.
TEST(NetSession, AWaitingRequestGoesOutOnResumeOrEndsOnCancel) {
    LocalService::Server server;
    server.route("POST", "/upload", [](const auto&) { return LocalService::Response::json("{}"); });
    Net::Session session;
    Net::MultipartFormData form;
    form.append("x", "field");
    auto cancelled = session.upload(form, server.baseUrl() + "/upload", Net::HTTPMethod::post, {}, nullptr,
                                    nullptr, Net::Session::Start::onResume);
    Collected ended;
    cancelled->response(MainActor::executor(), collect(ended));
    cancelled->cancel();
    cancelled->resume();  // too late: nothing
    ASSERT_TRUE(MainActor::runUntil([&] { return ended.calls == 1; }));
    EXPECT_TRUE(ended.response.error->isExplicitlyCancelledError());
    // The handler has already run, so this wait is for the server's sake: a request sent by the
    // late resume() would need a moment to show up there.
    MainActor::runFor(100ms);
    EXPECT_TRUE(server.requests().empty());
}

// The network library is loaded when the network thread starts: where the file found under its
// name is not a library, every request ends with the error that says so, and nothing is sent.
TEST(NetSessionDeathTest, WithoutItsLibraryEveryRequestFailsWithTheLoadError) {
    // In the threadsafe style the child runs the test again from its first line, so it has a
    // server and a folder of its own, and the record it checks is that server's.
    LocalService::Server server;
    server.route("GET", "/get", [](const auto&) { return LocalService::Response::json("{}"); });
    const VtTest::BrokenLibraryFolder folder("curl", "libcurl.so.4");
    // The child starts anew (threadsafe style), so its loader reads the folder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports by exit code: 2 if a request never ended, 1 if an error was not the
    // expected one or something was sent, 0 otherwise. It leaves through _Exit, which runs no
    // destructors, so the folder has to be removed by hand. The message must also appear on the
    // child's standard error.
    EXPECT_EXIT(
        {
            Net::Session session;
            int failed = 0;
            // The second request is made once the first has failed, when the network thread has given up.
            for (int i = 0; i < 2; ++i) {
                // A fresh one for each round, since waiting for calls == 1 would succeed at once
                // on a used one.
                Collected got;
                session.request(server.baseUrl() + "/get", Net::HTTPMethod::get)
                    ->response(MainActor::executor(), collect(got));
                if (!MainActor::runUntil([&] { return got.calls == 1; })) std::_Exit(2);
                const auto& error = got.response.error;
                if (error && error->underlyingCode() == Net::URLError::cannotLoadFromNetwork &&
                    error->underlying->description.find("the network library cannot be loaded") == 0 &&
                    error->underlying->description.find("libcurl.so.4") != std::string::npos) {
                    // Counted only if the code, the start of the description and the library's
                    // file name all match; both rounds have to get here.
                    ++failed;
                }
            }
            folder.remove();  // the child's own folder
            std::_Exit(failed == 2 && server.requestsTo("/get").empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "the network library cannot be loaded");
}

// A start holds the network library's load until its first frame is up: a request made meanwhile
// goes out only once the hold ends, by its release or by its time limit. Each case starts a process
// of its own, whose network thread has not started yet.
TEST(NetSessionDeathTest, ARequestMadeWhileTheLibraryIsHeldGoesOutWhenTheHoldEnds) {
    LocalService::Server server;
    server.route("GET", "/get", [](const auto&) { return LocalService::Response::json("{}"); });
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // When released, the hold of 60 s is far longer than the case should take, so the release is
    // what ends it. In the other case nothing is released and the 5 s run out by themselves.
    for (const bool released : {true, false}) {
        // The hold is set before the session makes its request, as the library would otherwise
        // start loading. Pumping for 200 ms then shows that nothing was sent or answered. Exit
        // codes tell the failures apart: 2 for a request that went out too early, 3 for one never
        // answered, 4 for an error or a count other than one.
        EXPECT_EXIT(
            {
                // Long enough that a loaded machine still looks while the hold lasts.
                Net::Session::holdNetworkLibrary(released ? 60s : 5s);
                Net::Session session;
                Collected got;
                session.request(server.baseUrl() + "/get", Net::HTTPMethod::get)
                    ->response(MainActor::executor(), collect(got));
                MainActor::runFor(200ms);
                if (got.calls != 0 || !server.requestsTo("/get").empty()) std::_Exit(2);
                if (released) Net::Session::releaseNetworkLibrary();
                if (!MainActor::runUntil([&] { return got.calls == 1; })) std::_Exit(3);
                std::_Exit(!got.response.error && server.requestsTo("/get").size() == 1 ? 0 : 4);
            },
            ::testing::ExitedWithCode(0), "")
            << (released ? "released" : "timed out");
    }
}

// A request made while the library is held (a start's first frame) reads no certificate file: the
// file the setting names is read as the transfer starts, and the peer is verified against what the
// file holds then.
TEST(NetSessionDeathTest, ARequestMadeWhileTheLibraryIsHeldReadsTheTrustFileAsItsTransferStarts) {
    // Made again in the child, which repeats the test from the top. The certificate the child
    // writes is therefore the one its own server presents.
    const auto identity = LocalService::TlsIdentity::makeSelfSigned();
    LocalService::Server server(LocalService::Server::Options{identity, 0});
    server.route("GET", "/hello", [](const auto&) { return LocalService::Response::json("{}"); });
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The file holds no certificate while the request is made and gets the right one only before
    // the release, so the request can succeed only if the file is read afterwards. The process id
    // in its name keeps parallel runs apart. The file is removed before any exit, because _Exit
    // cleans up nothing. Code 2 means no answer, 3 an error or a count other than one.
    EXPECT_EXIT(
        {
            const auto file = std::filesystem::temp_directory_path() /
                              ("vt-trust-" + std::to_string(::getpid()) + ".pem");
            std::ofstream(file) << "no certificate yet\n";
            Foundation::Settings::shared().set(Net::TrustedCertificates::fileSetting, file.string());
            Net::Session::holdNetworkLibrary(60s);
            Net::Session session;
            Collected got;
            session.request(server.baseUrl() + "/hello", Net::HTTPMethod::get)
                ->response(MainActor::executor(), collect(got));
            std::ofstream(file, std::ios::trunc) << identity.certificatePem;
            Net::Session::releaseNetworkLibrary();
            const bool answered = MainActor::runUntil([&] { return got.calls == 1; });
            std::filesystem::remove(file);
            if (!answered) std::_Exit(2);
            std::_Exit(!got.response.error && server.requestsTo("/hello").size() == 1 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace SessionTests
