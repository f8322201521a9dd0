// The five streamed-completion requests through the account's facade, over real HTTP to the local
// service on loopback.

#include "tests/chat/LoopbackStreamFixture.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/net/Session.hpp"
#include "src/chat/StreamBizCodes.hpp"
#include "src/network/AppModels/Request/SharedCompletion.hpp"
#include "tools/local-service/CompletionService.hpp"
#include "tools/local-service/PowService.hpp"
#include "tools/sse-replay/StreamReplay.hpp"

#include <gtest/gtest.h>
#include <boost/json.hpp>

#include <cctype>
#include <cmath>
#include <map>

namespace CompletionRequestTests {

namespace {

using namespace std::chrono_literals;
using AppModels::ChallengResponse;
using AppModels::Request::SharedCompletion;
using Chunk = ServerModels::Completion::Chunk;
namespace Request = AppModels::Request;

class CompletionRequestTest : public LoopbackStreamTest {
  protected:
    // A challenge for the path from the local service, asked with the account's token, solved.
    ChallengResponse solvedChallenge(const std::string& targetPath) {
        Net::Session session;
        auto request = session.request(server.baseUrl() + "/api/v0/chat/create_pow_challenge",
                                       Net::HTTPMethod::post, R"({"target_path":")" + targetPath + R"("})",
                                       Net::JSONParameterEncoder::makeDefault(),
                                       Net::HTTPHeaders{{"Authorization", "Bearer " + *http->token()}});
        std::optional<std::string> body;
        request->response(Concurrency::MainActor::executor(),
                          [&](const Net::DataResponse& r) { body = r.data.value_or(""); });
        EXPECT_TRUE(Concurrency::MainActor::runUntil([&] { return body.has_value(); }));
        const auto envelope = boost::json::parse(*body);
        const auto& challenge = envelope.at("data").at("biz_data").at("challenge");
        const auto decoded = ServerModels::Response::Challenge::fromJSON(boost::json::serialize(challenge));
        EXPECT_TRUE(decoded.has_value());
        return ChallengResponse(*decoded, targetPath);
    }

    LocalService::PowService pow{server,
                                 {.difficulty = 3000, .answer = 1201, .accountOfToken = accountOfToken()}};
    LocalService::CompletionService service{server,
                                            {.firstMessageId = 100, .accountOfToken = accountOfToken()}};
};

bool isUpperUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (const char c : text) {
        if (std::islower(static_cast<unsigned char>(c))) return false;
    }
    return text[8] == '-' && text[13] == '-' && text[18] == '-' && text[23] == '-';
}

std::vector<Chunk::Case> kindsOf(const std::vector<Chunk>& chunks) {
    std::vector<Chunk::Case> kinds;
    for (const auto& chunk : chunks) kinds.push_back(chunk.kind());
    return kinds;
}

TEST_F(CompletionRequestTest, EachKindGoesToItsEndpointWithItsBodyAndProof) {
    struct Row {
        const char* path;
        std::function<SharedCompletion(ChallengResponse)> make;
        std::string body;
        bool proof;
    };
    const Row rows[] = {
        {"/api/v0/chat/completion",
         [](ChallengResponse c) {
             return SharedCompletion::completion(
                 {"s-1", "a-9", 11, "Hi", std::vector<std::string>{"f1", "f2"}, true}, std::move(c));
         },
         R"({"chat_session_id":"s-1","audio_id":"a-9","parent_message_id":11,"prompt":"Hi","ref_file_ids":["f1","f2"],
             "thinking_enabled":true,"search_enabled":false,"preempt":false})",
         true},
        {"/api/v0/chat/regenerate",
         [](ChallengResponse c) {
             return SharedCompletion::regenerate({"s-1", 12, true, false}, std::move(c));
         },
         R"({"chat_session_id":"s-1","child_message_id":12,"search_enabled":true,"thinking_enabled":false})",
         true},
        {"/api/v0/chat/edit_message",
         [](ChallengResponse c) {
             return SharedCompletion::editMessage({"s-1", 11, "Hello again", false, true}, std::move(c));
         },
         R"({"chat_session_id":"s-1","message_id":11,"prompt":"Hello again","search_enabled":false,
             "thinking_enabled":true})",
         true},
        {"/api/v0/chat/continue",
         [](ChallengResponse) {
             return SharedCompletion::continueMessage({"s-1", 12, true});
         },
         R"({"chat_session_id":"s-1","message_id":12,"fallback_to_resume":true})", false},
        {"/api/v0/chat/resume_stream",
         [](ChallengResponse) {
             return SharedCompletion::resumeStream({"s-1", 12}, std::nullopt);
         },
         R"({"chat_session_id":"s-1","message_id":12})", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        const auto request = row.make(solvedChallenge(row.path));
        const auto reportsBefore = events.named("http_request").size();
        const auto stream = api.startCompletionStream(request);
        const auto reports = events.named("http_request");
        ASSERT_EQ(reports.size(), reportsBefore + 1);  // when built, before any byte
        EXPECT_EQ(RecordedEvents::text(reports.back(), "http_request_path"), row.path);
        EXPECT_EQ(RecordedEvents::text(reports.back(), "http_client_trace_id"), stream.request->id());
        EXPECT_TRUE(isUpperUuid(stream.request->id()));

        const auto outcome = follow(stream);
        EXPECT_TRUE(outcome.finished);
        using K = Chunk::Case;
        EXPECT_EQ(kindsOf(outcome.chunks()), (std::vector<K>{K::httpResponse, K::ready, K::delta, K::delta,
                                                             K::delta, K::delta, K::finish}));

        const auto sent = server.requestsTo(row.path);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(boost::json::parse(sent[0].body), boost::json::parse(row.body));
        EXPECT_EQ(sent[0].header("Authorization"), "Bearer " + *http->token());
        EXPECT_EQ(sent[0].header("x-client-platform"), "ios");
        EXPECT_EQ(sent[0].hasHeader("X-VT-PoW-Response"), row.proof);
        if (row.proof) {
            EXPECT_TRUE(pow.acceptsAnswer(sent[0].header("X-VT-PoW-Response")));
        }
        EXPECT_FALSE(sent[0].hasHeader("X-VT-Guest-PoW-Response"));
    }
}

TEST_F(CompletionRequestTest, AnAnsweredPromptBuildsItsAnswer) {
    SseReplay::StreamReplay replay(SseReplay::LocalRound::make("tea?", "s-1"));  // its session and dispatcher
    const auto outcome = follow(api.startCompletionStream(SharedCompletion::completion(
        {"s-1", std::nullopt, std::nullopt, "tea?"}, solvedChallenge("/api/v0/chat/completion"))));
    ASSERT_TRUE(outcome.finished);
    for (const auto& batch : outcome.batches) replay.dispatcher->handleChunkBatch(batch);
    EXPECT_EQ(replay.round.user->id, 100);
    EXPECT_EQ(replay.round.agent->id, 101);
    ASSERT_EQ(replay.round.agent->fragments.size(), 1u);
    EXPECT_EQ(replay.round.agent->fragments[0].response()->content, "You said: tea?");
    EXPECT_EQ(replay.round.agent->status, AppModels::MessageStatus::finished);
}

TEST(CompletionRequestBody, EveryKeyIsWritten) {
    struct Row {
        const char* name;
        Request::ChatCompletion body;
        std::string json;
    };
    const Row rows[] = {
        {"nothing optional",
         {"s-1", std::nullopt, std::nullopt, "Hi"},
         R"({"chat_session_id":"s-1","audio_id":null,"parent_message_id":null,"prompt":"Hi","ref_file_ids":null,
             "thinking_enabled":false,"search_enabled":false,"preempt":false})"},
        {"no files",
         {"s-1", std::nullopt, std::nullopt, "Hi", std::vector<std::string>{}, false, true, true},
         R"({"chat_session_id":"s-1","audio_id":null,"parent_message_id":null,"prompt":"Hi","ref_file_ids":[],
             "thinking_enabled":false,"search_enabled":true,"preempt":true})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto written = boost::json::parse(row.body.jsonText());
        EXPECT_EQ(written, boost::json::parse(row.json));
        EXPECT_EQ(written.as_object().size(), 8u);
    }
    EXPECT_EQ(Request::ChatCompletion::codingKey("ref_file_ids"),
              Request::ChatCompletion::CodingKeys::ref_file_ids);
    EXPECT_FALSE(Request::ChatCompletion::codingKey("refFileIds"));
    EXPECT_EQ(Request::ContinueStream::codingKey("fallback_to_resume"),
              Request::ContinueStream::CodingKeys::fallback_to_resume);
}

TEST(CompletionRequestTimeout, ByKindAndSetting) {
    const auto challenge = ChallengResponse(ServerModels::Response::Challenge{}, 0, "/p", MachTime{});
    struct Row {
        const char* name;
        SharedCompletion request;
        std::map<std::string, double> settings;
        std::string key;
        double seconds;
    };
    const Row rows[] = {
        {"a prompt with its default",
         SharedCompletion::completion({"s"}, challenge),
         {},
         "completion_request_timeout_ms",
         60},
        {"one and a half seconds",
         SharedCompletion::completion({"s"}, challenge),
         {{"completion_request_timeout_ms", 1500}},
         "completion_request_timeout_ms",
         1.5},
        {"a regeneration",
         SharedCompletion::regenerate({"s"}, challenge),
         {{"regenerate_request_timeout_ms", 2000}},
         "regenerate_request_timeout_ms",
         2},
        {"an edit",
         SharedCompletion::editMessage({"s"}, challenge),
         {{"edit_request_timeout_ms", 7000}},
         "edit_request_timeout_ms",
         7},
        {"a continuation",
         SharedCompletion::continueMessage({"s"}),
         {{"continue_request_timeout_ms", 4000}},
         "continue_request_timeout_ms",
         4},
        // Handed on as they are; the pipeline then waits their whole seconds.
        {"a quarter second",
         SharedCompletion::continueMessage({"s"}),
         {{"continue_request_timeout_ms", 250}},
         "continue_request_timeout_ms",
         0.25},
        {"a resume's own tiny wait",
         SharedCompletion::resumeStream({"s"}, 0.001),
         {},
         "resume_request_timeout_ms",
         0.001},
        {"a setting beyond a day",
         SharedCompletion::completion({"s"}, challenge),
         {{"completion_request_timeout_ms", 1e300}},
         "completion_request_timeout_ms",
         1e297},
        {"a negative setting counts as none",
         SharedCompletion::regenerate({"s"}, challenge),
         {{"regenerate_request_timeout_ms", -5000}},
         "regenerate_request_timeout_ms",
         60},
        {"a resume's own wait, as it is",
         SharedCompletion::resumeStream({"s"}, 3.0),
         {{"resume_request_timeout_ms", 9000}},
         "resume_request_timeout_ms",
         3},
        {"a resume without one",
         SharedCompletion::resumeStream({"s"}, std::nullopt),
         {{"resume_request_timeout_ms", 9000}},
         "resume_request_timeout_ms",
         9},
        {"another kind's setting",
         SharedCompletion::continueMessage({"s"}),
         {{"completion_request_timeout_ms", 1}},
         "continue_request_timeout_ms",
         60},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HttpHooks::shared().doubleSetting = [&](std::string_view key) -> std::optional<double> {
            const auto it = row.settings.find(std::string(key));
            return it == row.settings.end() ? std::nullopt : std::optional(it->second);
        };
        EXPECT_EQ(row.request.timeoutSettingKey(), row.key);
        EXPECT_DOUBLE_EQ(row.request.responseTimeout(), row.seconds);
    }
    HttpHooks::shared() = HttpHooks{};
    EXPECT_DOUBLE_EQ(SharedCompletion::resumeStream({"s"}, std::nullopt).responseTimeout(), 60);
}

TEST_F(CompletionRequestTest, TheTimeOutReachesThePipelineInWholeSeconds) {
    struct Row {
        const char* name;
        std::string path;
        std::function<SharedCompletion()> make;
        std::chrono::milliseconds headAfter;
        bool timesOut;
    };
    const Row rows[] = {
        // 1.9 seconds waits one: the head at 1.4 s comes too late.
        {"a setting of 1900 ms", "/api/v0/chat/completion",
         [this] { return SharedCompletion::completion({"s-1"}, solvedChallenge("/api/v0/chat/completion")); },
         1400ms, true},
        // 0.9 seconds waits none: the check runs at once, before even a quick head can have come.
        {"a setting of 900 ms", "/api/v0/chat/continue",
         [] {
             return SharedCompletion::continueMessage({"s-1", 12});
         },
         300ms, true},
        // Three seconds, not three milliseconds.
        {"a resume's own 3.0", "/api/v0/chat/resume_stream",
         [] {
             return SharedCompletion::resumeStream({"s-1", 12}, 3.0);
         },
         1400ms, false},
    };
    HttpHooks::shared().doubleSetting = [](std::string_view key) -> std::optional<double> {
        if (key == "completion_request_timeout_ms") return 1900.0;
        if (key == "continue_request_timeout_ms") return 900.0;
        return std::nullopt;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server.route("POST", row.path, [delay = row.headAfter](const LocalService::Request&) {
            auto r = LocalService::Response::eventStream({{"event: finish\ndata: {}\n\n", 0ms}});
            r.delay = delay;
            return r;
        });
        const auto outcome = follow(api.startCompletionStream(row.make()));
        EXPECT_EQ(outcome.error && outcome.error->kind() == Http::ChatError::Case::responseTimeout,
                  row.timesOut);
        EXPECT_EQ(outcome.finished, !row.timesOut);
    }
}

TEST_F(CompletionRequestTest, ARefusalEndsWithItsBusinessCode) {
    struct Row {
        std::string path;
        std::function<SharedCompletion()> make;
        std::int64_t bizCode;
        bool bizFailureReported;
        std::string hintKey;
    };
    const Row rows[] = {
        {"/api/v0/chat/completion",
         [this] { return SharedCompletion::completion({"s-1"}, solvedChallenge("/api/v0/chat/completion")); },
         3, true, "hintMaxMessageCount"},
        {"/api/v0/chat/resume_stream",
         [] {
             return SharedCompletion::resumeStream({"s-1", 12}, std::nullopt);
         },
         22, false, "hintFallback"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        service.refuse(row.path, row.bizCode);
        const auto before = events.named("http_request_biz_failure").size();
        const auto outcome = follow(api.startCompletionStream(row.make()));
        ASSERT_TRUE(outcome.error);
        const auto* json = outcome.error->get<Http::ChatError::ResponseIsJson>();
        ASSERT_TRUE(json);
        EXPECT_EQ(json->bizCode, row.bizCode);
        EXPECT_EQ(json->traceId, "local-trace");
        EXPECT_EQ(events.named("http_request_biz_failure").size() - before, row.bizFailureReported ? 1u : 0u);
        const auto info = row.path == "/api/v0/chat/completion"
                              ? Sse::errorInfo<Sse::CompletionBizCode>(*outcome.error)
                              : Sse::errorInfo<Sse::ResumeStreamBizCode>(*outcome.error);
        EXPECT_EQ(info.hint(), Foundation::localizedString(row.hintKey));
        service.refuse(row.path, std::nullopt);
    }
}

}  // namespace

}  // namespace CompletionRequestTests
