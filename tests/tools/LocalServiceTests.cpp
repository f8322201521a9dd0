/*
 * Runs the local service in the test's own process and talks to it over loopback with a curl
 * client. Each test makes a Server, hangs routes or services on it, sends requests through fetch()
 * and checks the answers, and in places also the server's request log or the service objects
 * themselves. Services take the server by reference, so they are declared after it and destroyed
 * before it. Captcha lifetimes run on a clock the test moves, while the streaming tests use real
 * time and, for a stop in mid-answer, a second thread.
 */
#include "tests/support/TestPaths.hpp"
#include "tests/tools/LoopbackFetch.hpp"
#include "tools/local-service/AnswerScripts.hpp"
#include "tools/local-service/CaptchaService.hpp"
#include "tools/local-service/CompletionService.hpp"
#include "tools/local-service/ConversationService.hpp"
#include "tools/local-service/Server.hpp"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace LocalServiceTests {

namespace {

using LoopbackFetch::Fetched;

// An empty `postBody` leaves the request without a body, which makes it a GET; a body makes it a
// POST, so an empty POST cannot be sent this way. An empty `caPem` adds no certificate to trust,
// which the TLS test uses to see a refusal.
Fetched fetch(const std::string& url, const std::string& caPem = "", const std::string& postBody = "",
              const std::string& hostHeader = "") {
    // The platform header goes with every request, and the routing test reads it back from the
    // server's log.
    LoopbackFetch::Request request{url, caPem, {"x-client-platform: linux"}};
    // `hostHeader` is a whole header line. curl puts it in place of its own Host header, and a
    // bare "Host:" makes curl send none.
    if (!hostHeader.empty()) request.headers.push_back(hostHeader);
    if (!postBody.empty()) request.body = postBody;
    return LoopbackFetch::fetch(request);
}

// The text between `before` and the next quote of a page.
std::string quoted(const std::string& page, const std::string& before, char quote = '\'') {
    // Gives an empty string when `before` is not on the page. With "const TARGET = 0.4;" and ';'
    // as the quote the result is "0.4"; without a closing quote it is the rest of the page.
    const auto at = page.find(before);
    if (at == std::string::npos) return {};
    const auto start = at + before.size();
    return page.substr(start, page.find(quote, start) - start);
}

TEST(LocalService, CaptchaPassesGiveTokensTakenOnceUntilTheyExpire) {
    LocalService::Server server;
    double now = 100;
    LocalService::CaptchaService::Options options;
    // The clock refers to `now`, which is declared before the service and so outlives it. Adding
    // to `now` ages challenges and tokens already handed out.
    options.clock = [&now] { return now; };
    const auto host = LocalService::CaptchaService::make(server, options);
    // Both values are pasted into the JSON as they are, so they must not contain quotes or
    // backslashes.
    const auto verify = [&](const std::string& challenge, const std::string& answer) {
        return fetch(server.baseUrl() + "/captcha/verify", "",
                     R"({"challenge":")" + challenge + R"(","answer":")" + answer + R"("})");
    };
    // Each load of the widget page brings a new challenge. The steps below depend on that, since a
    // passed one cannot be used again.
    const auto widget = [&] {
        return quoted(
            fetch(server.baseUrl() + "/captcha/widget?site_key=" + options.siteKey + "&lang=en").body,
            "const CHALLENGE = '");
    };

    EXPECT_EQ(fetch(server.baseUrl() + "/captcha/widget?site_key=other").status, 403);
    EXPECT_EQ(fetch(server.baseUrl() + "/captcha/slider?organization=other").status, 403);

    const auto first = widget();
    // Stops the test when the page held no challenge, in which case quoted() gave an empty string.
    ASSERT_EQ(first.size(), 32u);
    // A wrong answer does not use the challenge up: the same one passes on the next try.
    EXPECT_EQ(verify(first, "unchecked").status, 400);
    const auto passed = verify(first, "checked");
    ASSERT_EQ(passed.status, 200) << passed.body;
    const auto token = quoted(passed.body, R"({"token":")", '"');
    EXPECT_EQ(verify(first, "checked").status, 404) << "a passed challenge is used up";
    EXPECT_TRUE(host->useToken(token));
    EXPECT_FALSE(host->useToken(token)) << "a token is good once";
    EXPECT_FALSE(host->useToken(""));

    // A token left too long, and a challenge answered too late.
    const auto second = widget();
    const auto late = quoted(verify(second, "checked").body, R"({"token":")", '"');
    // The token was issued at the current reading, so this makes it one second too old without its
    // ever having been used.
    now += options.tokenLifetimeSeconds + 1;
    EXPECT_FALSE(host->useToken(late));
    const auto third = widget();
    now += options.challengeLifetimeSeconds + 1;
    // An expired challenge is still remembered and answers 410, which differs from the 404 for one
    // that is used up or forgotten. With a lifetime of L, an age of L + 1 gives 410 and the 2L + 1
    // below gives 404.
    EXPECT_EQ(verify(third, "checked").status, 410);
    // A challenge nobody answers is forgotten once as long again has passed.
    const auto abandoned = widget();
    now += 2 * options.challengeLifetimeSeconds + 1;
    EXPECT_EQ(verify(abandoned, "checked").status, 404);

    // The slider takes only an answer near its target, and stays for another try.
    const auto page = fetch(server.baseUrl() + "/captcha/slider?organization=" + options.organization);
    const auto puzzle = quoted(page.body, "const CHALLENGE = '");
    // std::stod throws on an empty string, so a page without a target ends the test here.
    const double target = std::stod(quoted(page.body, "const TARGET = ", ';'));
    // The accepted distance lies somewhere between the 0.02 that passes below and the 0.2 refused
    // here.
    EXPECT_EQ(verify(puzzle, std::to_string(target + 0.2)).status, 400);
    // Number parsers commonly accept "nan", and every ordered comparison with it is false, so a
    // check that only refuses distances above a limit would let it through.
    EXPECT_EQ(verify(puzzle, "nan").status, 400);
    EXPECT_EQ(verify(puzzle, "").status, 400);
    // Passes after three refused tries on the same challenge, which shows that none of them used
    // it up.
    EXPECT_EQ(verify(puzzle, std::to_string(target + 0.02)).status, 200);
}

TEST(LocalService, RoutesRecordsAndFallsBack) {
    LocalService::Server server;
    server.route("POST", "/api/v0/echo", [](const LocalService::Request& r) {
        return LocalService::Response::json("{\"got\":" + r.body + "}");
    });
    // The query is no part of the route: "/api/v0/echo?x=1" reaches the handler for
    // "/api/v0/echo", and the log below keeps the query apart from the path.
    const auto echoed = fetch(server.baseUrl() + "/api/v0/echo?x=1", "", "{\"a\":1}");
    EXPECT_EQ(echoed.status, 200);
    EXPECT_EQ(echoed.body, "{\"got\":{\"a\":1}}");
    const auto missing = fetch(server.baseUrl() + "/nowhere");
    EXPECT_EQ(missing.status, 404);

    const auto log = server.requestsTo("/api/v0/echo");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].query, "x=1");
    // Header names are looked up without regard to case: fetch() sends this one in lower case.
    EXPECT_EQ(log[0].header("X-Client-Platform"), "linux");
    // The request that matched no route is in the log as well, which makes two.
    EXPECT_EQ(server.requests().size(), 2u);
}

// Only requests that name this server on loopback, with its port, are answered; any other Host
// (a name a page could point at loopback, another port, none) gets 421 and reaches no route.
TEST(LocalService, RefusesRequestsForAnotherHost) {
    LocalService::Server server;
    // Counts the handler's runs, so the end of the test can tell a request that was refused from
    // one that reached the route and got 421 afterwards.
    int reached = 0;
    server.route("GET", "/api/v0/ping", [&reached](const LocalService::Request&) {
        ++reached;
        return LocalService::Response::json("{}");
    });
    const std::string port = std::to_string(server.port());
    // All the cases connect to the same address and differ only in the Host header. The wrong port
    // is 1, or 2 should the server itself be on 1, so it can never match by chance.
    const struct {
        std::string header;
        long status;
    } cases[] = {
        {"", 200},  // curl's own: 127.0.0.1 and the port
        {"Host: localhost:" + port, 200},
        {"Host: LocalHost:" + port, 200},
        {"Host: [::1]:" + port, 200},
        {"Host: attacker.example:" + port, 421},
        {"Host: 127.0.0.1.attacker.example:" + port, 421},
        {"Host: 127.0.0.1", 421},
        {"Host: 127.0.0.1:" + std::to_string(server.port() == 1 ? 2 : 1), 421},
        {"Host:", 421},  // no Host at all
    };
    int answered = 0;
    for (const auto& c : cases) {
        const auto got = fetch(server.baseUrl() + "/api/v0/ping", "", "", c.header);
        EXPECT_EQ(got.status, c.status) << c.header;
        if (c.status == 200) ++answered;
    }
    // Four of the nine cases expect 200, so the handler must have run four times.
    EXPECT_EQ(reached, answered);
}

TEST(LocalService, StreamsChunksAndServesTlsToAVerifyingClient) {
    // The identity is kept in a variable because the client needs its certificate as the CA to
    // accept the self-signed server.
    const auto identity = LocalService::TlsIdentity::makeSelfSigned();
    LocalService::Server server(LocalService::Server::Options{identity, 0});
    server.route("GET", "/stream", [](const LocalService::Request&) {
        // The second event waits 30 ms, so a server that sends events as they fall due delivers at
        // least two pieces. One held back until complete could arrive as a single piece.
        return LocalService::Response::eventStream({{"data: one\n\n", std::chrono::milliseconds(0)},
                                                    {"data: two\n\n", std::chrono::milliseconds(30)}});
    });
    const auto streamed = fetch(server.baseUrl() + "/stream", identity.certificatePem);
    ASSERT_EQ(streamed.code, CURLE_OK) << curl_easy_strerror(streamed.code);
    EXPECT_EQ(streamed.body, "data: one\n\ndata: two\n\n");
    EXPECT_GE(streamed.pieces.size(), 2u);

    // Without the certificate as its CA the client refuses the peer.
    const auto refused = fetch(server.baseUrl() + "/stream");
    EXPECT_NE(refused.code, CURLE_OK);
}

TEST(LocalService, AStopEndsAStreamingAnswerAsIncomplete) {
    // The folder is emptied first so that load() sees only the recording written below.
    const auto folder = VtTest::binaryDir() / "stop-scripts";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The temporary stream closes its file at the end of the statement, so the recording is
    // complete on disk before load() reads it. Its prompt, "Recorded", differs from the one asked
    // below, which is why that answer is generated and not played back.
    std::ofstream(folder / "one.sse")
        << ": prompt: Recorded\n"
           "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
           "event: finish\ndata: {}\n\n";
    auto scripts = LocalService::AnswerScripts::load(folder.string());
    ASSERT_TRUE(scripts) << scripts.error();

    LocalService::Server server;
    // With ids starting at 100 the prompt is 100 and its answer 101, the id the stop names.
    LocalService::CompletionService service(server, {.firstMessageId = 100});
    service.setAnswerScripts(std::make_shared<LocalService::AnswerScripts>(std::move(*scripts)));
    const std::string body =
        R"({"chat_session_id":"s","audio_id":null,"parent_message_id":null,"prompt":"Tell me a story",)"
        R"("ref_file_ids":[],"thinking_enabled":false,"search_enabled":false,"preempt":false})";
    Fetched streamed;
    // fetch() returns only when the stream has ended, so it needs a thread of its own while this
    // one sends the stop. The loop below waits until the server has logged the request, for 60
    // seconds at most. No ASSERT may come before the join: returning with the thread still
    // joinable would end the whole process.
    std::thread reader([&] { streamed = fetch(server.baseUrl() + "/api/v0/chat/completion", "", body); });
    // The generated answer streams for seconds; its id follows the prompt's.
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         server.requestsTo("/api/v0/chat/completion").empty() && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto stopped = fetch(server.baseUrl() + std::string(LocalService::CompletionService::stopPath), "",
                               R"({"chat_session_id":"s","message_id":101})");
    // `streamed` is written by the reader thread and may be read only after this join.
    reader.join();
    EXPECT_EQ(stopped.status, 200);
    ASSERT_EQ(streamed.code, CURLE_OK);
    EXPECT_NE(streamed.body.find(R"("v":"INCOMPLETE")"), std::string::npos) << streamed.body;
    EXPECT_NE(streamed.body.find("event: close"), std::string::npos);
    // A stopped answer closes without "finish", so a client can tell it from a complete one.
    EXPECT_EQ(streamed.body.find("event: finish"), std::string::npos);
    // The first answer of a conversation names it even when it is stopped.
    const auto title = streamed.body.find("event: title");
    ASSERT_NE(title, std::string::npos);
    EXPECT_LT(title, streamed.body.find("event: close"));
    // The first and the last match are at the same place, so the title went out exactly once.
    EXPECT_EQ(title, streamed.body.rfind("event: title"));

    // A stop for an answer that is not streaming changes nothing.
    const auto late = fetch(server.baseUrl() + std::string(LocalService::CompletionService::stopPath), "",
                            R"({"chat_session_id":"s","message_id":101})");
    EXPECT_EQ(late.status, 200);
}

// A recording that names its conversation goes out as recorded, with no title of the service's
// after it, and the conversation keeps that title in the service's list; a recording without one
// gets the title of its prompt.
TEST(LocalService, ARecordedAnswersOwnTitleNamesTheConversation) {
    const auto folder = VtTest::binaryDir() / "title-scripts";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Both recordings share this answer, so the title event is the only difference in what they
    // send after "ready".
    const std::string reply =
        "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\","
        "\"status\":\"FINISHED\",\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"Hi\"}]}}}\n\n";
    std::ofstream(folder / "named.sse")
        << ": prompt: Plan my trip\n"
           "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
           "event: title\ndata: {\"content\":\"Trip plans\"}\n\n"
        << reply << "event: finish\ndata: {}\n\n";
    std::ofstream(folder / "plain.sse")
        << ": prompt: Say hello\n"
           "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
        << reply << "event: finish\ndata: {}\n\n";
    auto scripts = LocalService::AnswerScripts::load(folder.string());
    ASSERT_TRUE(scripts) << scripts.error();

    LocalService::Server server;
    // Declared before the completion service, whose recorder refers to it, so it is destroyed
    // later.
    LocalService::ConversationService conversations(server);
    LocalService::CompletionService completions(server, {.firstMessageId = 100});
    completions.setAnswerScripts(std::make_shared<LocalService::AnswerScripts>(std::move(*scripts)));
    // The link between the two services: each exchange the completion service reports is recorded
    // in the conversation list, where the title is checked below.
    completions.setRecorder([&conversations](const LocalService::CompletionService::Exchange& exchange) {
        conversations.recordExchange(exchange);
    });
    struct Case {
        std::string prompt;
        std::string title;
    };
    // A prompt has to equal the text after ": prompt: " in a recording for that recording to be
    // played.
    for (const auto& c : {Case{"Plan my trip", "Trip plans"}, Case{"Say hello", "Say hello"}}) {
        // A new conversation for each case, so that its answer is the first one and no earlier
        // title is in the way.
        const auto id = conversations.addSession();
        const std::string body = R"({"chat_session_id":")" + id +
                                 R"(","audio_id":null,"parent_message_id":null,"prompt":")" + c.prompt +
                                 R"(","ref_file_ids":[],"thinking_enabled":false,"search_enabled":false,)"
                                 R"("preempt":false})";
        const auto streamed = fetch(server.baseUrl() + "/api/v0/chat/completion", "", body);
        ASSERT_EQ(streamed.code, CURLE_OK);
        const auto title = streamed.body.find("event: title");
        ASSERT_NE(title, std::string::npos) << c.prompt;
        EXPECT_EQ(title, streamed.body.rfind("event: title")) << "one title: " << streamed.body;
        // The search starts at the title event, so the same text earlier in the stream does not
        // count.
        EXPECT_NE(streamed.body.find("{\"content\":\"" + c.title + "\"}", title), std::string::npos)
            << streamed.body;
        // Read as soon as the stream has ended, so the exchange must be recorded before the client
        // sees the end of the answer.
        const auto listed = conversations.session(id);
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->title, c.title);
    }
}

}  // namespace

}  // namespace LocalServiceTests

namespace LocalServiceTests {

// The sent observer is told of every event after "ready", in the order they go out, with the bytes
// the client receives.
TEST(LocalService, TheSentObserverSeesEachEventAfterReadyAsItGoesOut) {
    LocalService::Server server;
    LocalService::CompletionService service(server, {.firstMessageId = 100});
    // Guards `sent`, since the observer may be called on a thread other than the test's.
    std::mutex mutex;
    std::vector<std::string> sent;
    service.setSentObserver([&](std::string_view bytes) {
        const std::lock_guard lock(mutex);
        // Copies the bytes, because the view need not stay valid after the call.
        sent.emplace_back(bytes);
    });
    const auto streamed =
        fetch(server.baseUrl() + "/api/v0/chat/completion", "",
              R"({"chat_session_id":"s","audio_id":null,"parent_message_id":null,"prompt":"hi",)"
              R"("ref_file_ids":[],"thinking_enabled":false,"search_enabled":false,"preempt":false})");
    ASSERT_EQ(streamed.code, CURLE_OK);
    const std::lock_guard lock(mutex);
    // The answer message, its two halves, its status, the conversation's title and "finish".
    ASSERT_EQ(sent.size(), 6u);
    std::string after;
    for (const auto& event : sent) after += event;
    // "ready" is not reported to the observer, so the body must be longer than the joined events.
    // This also keeps the subtraction below from wrapping around.
    ASSERT_GT(streamed.body.size(), after.size());
    EXPECT_EQ(streamed.body.substr(streamed.body.size() - after.size()), after);
    // rfind() with position 0 can match only at the start, so what comes before the observed
    // events begins with "ready".
    EXPECT_EQ(streamed.body.substr(0, streamed.body.size() - after.size()).rfind("event: ready", 0), 0u);
    // The generated answer repeats the prompt: "You said: hi" has 12 characters and is sent as two
    // halves of six, "You sa" and "id: hi". Index 0 is the message they are added to.
    EXPECT_NE(sent[1].find(R"("v":"You sa")"), std::string::npos) << sent[1];
    EXPECT_NE(sent[2].find(R"("v":"id: hi")"), std::string::npos) << sent[2];
    EXPECT_NE(sent.back().find("event: finish"), std::string::npos);
}

}  // namespace LocalServiceTests
