// The completion stream pipeline over real HTTP from the local service on loopback.

#include "src/chat/CompletionChunkPublisher.hpp"
#include "src/app/ProductAnalyticsClient.hpp"
#include "src/app/TelemetryClients.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/net/ParameterEncoder.hpp"
#include "platform/net/Session.hpp"
#include "tools/local-service/Server.hpp"
#include "tools/sse-replay/StreamReplay.hpp"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using namespace std::chrono_literals;
using Concurrency::MainActor;
using ServerModels::Completion::Chunk;

// Frames that the test steps by hand.
class ManualFrameClock final : public FrameClock {
public:
    Combine::AnyCancellable onEachFrame(std::function<void()> onFrame) override {
        auto slot = std::make_shared<std::function<void()>>(std::move(onFrame));
        slots_.push_back(slot);
        return Combine::AnyCancellable([slot] { *slot = nullptr; });
    }
    void step() {
        const auto slots = slots_;
        for (const auto& slot : slots) {
            if (*slot) (*slot)();
        }
    }

private:
    std::vector<std::shared_ptr<std::function<void()>>> slots_;
};

// Records what goes to the product-analytics client while a test runs.
class Events {
public:
    Events() : client_(std::make_shared<Client>()) { TelemetryClients::setProductAnalytics(client_); }
    ~Events() { TelemetryClients::setProductAnalytics(nullptr); }
    std::vector<VTEvent::PropertyMap> named(std::string_view name) { return client_->named(name); }

private:
    class Client final : public ProductAnalyticsClient {
    public:
        void logEvent(const std::string& name, const VTEvent::PropertyMap& properties) override {
            std::lock_guard lock(mutex_);
            sent_.emplace_back(name, properties);
        }
        std::vector<VTEvent::PropertyMap> named(std::string_view name) {
            std::lock_guard lock(mutex_);
            std::vector<VTEvent::PropertyMap> out;
            for (const auto& [n, p] : sent_) {
                if (n == name) out.push_back(p);
            }
            return out;
        }

    private:
        std::mutex mutex_;
        std::vector<std::pair<std::string, VTEvent::PropertyMap>> sent_;
    };
    std::shared_ptr<Client> client_;
};

std::string text(const VTEvent::PropertyMap& p, const std::string& key) { return std::get<std::string>(p.at(key)); }
std::int64_t number(const VTEvent::PropertyMap& p, const std::string& key) { return std::get<std::int64_t>(p.at(key)); }

struct Outcome {
    std::vector<CompletionChunkStream::Batch> batches;
    bool finished = false;
    std::optional<Http::ChatError> error;
    bool ended() const { return finished || error.has_value(); }
    std::vector<Chunk> chunks() const {
        std::vector<Chunk> all;
        for (const auto& b : batches) all.insert(all.end(), b.begin(), b.end());
        return all;
    }
};

class CompletionStreamTest : public ::testing::Test {
protected:
    LocalService::Server server;
    Net::Session session;
    Events events;

    std::shared_ptr<Net::DataStreamRequest> start() {
        return session.streamRequest(server.baseUrl() + "/api/v0/chat/completion", Net::HTTPMethod::post, "{}",
                                     Net::JSONParameterEncoder::makeDefault());
    }

    // Runs one request to its end with the screen's frame clock.
    Outcome run(std::optional<double> timeout = 30, CompletionStreamOptions options = {}) {
        auto request = start();
        auto stream = completionChunkPublisher(request, timeout, options);
        Outcome outcome;
        auto subscription = stream.publisher.sink(
            [&](const Combine::Completion<Http::ChatError>& c) {
                if (c.error) {
                    outcome.error = *c.error;
                } else {
                    outcome.finished = true;
                }
            },
            [&](const CompletionChunkStream::Batch& batch) { outcome.batches.push_back(batch); });
        EXPECT_TRUE(MainActor::runUntil([&] { return outcome.ended(); }, 15s));
        // A cancelled transfer reports its end a little later; the test waits for it so that nothing
        // is left running when the process exits.
        EXPECT_TRUE(MainActor::runUntil([&] { return request->isFinished(); }, 15s));
        MainActor::runFor(20ms);
        return outcome;
    }

    void serveJson(std::string body, int status = 200) {
        server.route("POST", "/api/v0/chat/completion", [body, status](const LocalService::Request&) {
            return LocalService::Response::json(body, status);
        });
    }
};

TEST_F(CompletionStreamTest, AStreamOverHttpBuildsTheAnswerInTheSession) {
    const std::string body =
        "event: ready\ndata: {\"request_message_id\":11,\"response_message_id\":12}\n\n"
        "data: {\"v\":{\"response\":{\"message_id\":12,\"parent_id\":11,\"role\":\"ASSISTANT\",\"status\":\"WIP\","
        "\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"\"}]}}}\n\n"
        "data: {\"p\":\"response/fragments/-1/content\",\"o\":\"APPEND\",\"v\":\"Hel\"}\n\n"
        "data: {\"v\":\"lo \"}\n\ndata: {\"v\":\"there\"}\n\n"
        "event: title\ndata: {\"content\":\"Greeting\"}\n\n"
        "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\n"
        "event: finish\ndata: {}";  // the last event lacks its blank line
    server.route("POST", "/api/v0/chat/completion", [body](const LocalService::Request&) {
        std::vector<LocalService::Chunk> chunks;
        for (std::size_t at = 0; at < body.size(); at += 37) chunks.push_back({body.substr(at, 37), 3ms});
        auto r = LocalService::Response::eventStream(std::move(chunks));
        r.headers.emplace_back("x-vt-trace-id", "trace-1");
        r.headers.emplace_back("cf-ray", "-ray7-LHR");
        return r;
    });
    SseReplay::StreamReplay replay;  // only its session and dispatcher
    std::size_t commits = 0;
    auto watch = replay.round.session->transactionCommitNotifier.sink(
        [&](const std::shared_ptr<AppModels::SessionTransactionModifier>&) { ++commits; });

    auto request = start();
    auto stream = completionChunkPublisher(request, 30);
    bool finished = false;
    std::size_t batches = 0;
    auto subscription = stream.publisher.sink(
        [&](const Combine::Completion<Http::ChatError>& c) { finished = c.isFinished(); },
        [&](const CompletionChunkStream::Batch& batch) {
            ++batches;
            replay.dispatcher->handleChunkBatch(batch);
        });
    ASSERT_TRUE(MainActor::runUntil([&] { return finished; }, 15s));

    const auto& answer = *replay.round.agent;
    EXPECT_EQ(answer.id, 12);
    EXPECT_EQ(replay.round.user->id, 11);
    EXPECT_EQ(answer.fragments[0].response()->content, "Hello there");
    EXPECT_EQ(answer.status, AppModels::MessageStatus::finished);
    EXPECT_EQ(replay.round.session->title.wrappedValue(), "Greeting");
    EXPECT_EQ(replay.dispatcher->streamStage, VTEvent::Properties::StreamErrorStage::wip);
    EXPECT_LE(commits, batches + 1);  // the merge commits on its own
    EXPECT_GE(commits, 2u);

    const auto responses = events.named("http_response");
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(text(responses[0], "http_trace_id"), "trace-1");
    EXPECT_EQ(text(responses[0], "cf_ray_id"), "ray7");
    EXPECT_EQ(text(responses[0], "http_request_path"), "/api/v0/chat/completion");
    EXPECT_EQ(text(responses[0], "http_response_error_type"), "none");
}

TEST_F(CompletionStreamTest, ChunksOfOneFrameArriveAsOneBatch) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        return LocalService::Response::eventStream({{"data: {\"v\":\"a\"}\n\ndata: {\"v\":\"b\"}\n\n", 0ms},
                                                    {"data: {\"v\":\"c\"}\n\n", 0ms},
                                                    {"event: finish\ndata: {}\n\n", 300ms}});
    });
    auto clock = std::make_shared<ManualFrameClock>();
    auto request = start();
    auto stream = completionChunkPublisher(request, 30, {clock});
    Outcome outcome;
    auto subscription = stream.publisher.sink(
        [&](const Combine::Completion<Http::ChatError>& c) { outcome.finished = c.isFinished(); },
        [&](const CompletionChunkStream::Batch& batch) { outcome.batches.push_back(batch); });
    // The head's chunk and the three deltas wait for the next frame.
    ASSERT_TRUE(MainActor::runUntil([&] { return stream.pauseable && request->response(); }, 5s));
    MainActor::runFor(150ms);
    EXPECT_TRUE(outcome.batches.empty());
    clock->step();
    ASSERT_EQ(outcome.batches.size(), 1u);
    EXPECT_EQ(outcome.batches[0].size(), 4u);
    EXPECT_EQ(outcome.batches[0][0].kind(), Chunk::Case::httpResponse);
    // The finish arrives with the end of the body and is handed on before the completion.
    ASSERT_TRUE(MainActor::runUntil([&] { return outcome.finished; }, 5s));
    ASSERT_EQ(outcome.batches.size(), 2u);
    EXPECT_EQ(outcome.batches[1][0].kind(), Chunk::Case::finish);
}

TEST_F(CompletionStreamTest, PausedOutputHoldsChunksAndTheCompletion) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        return LocalService::Response::eventStream({{"data: {\"v\":\"a\"}\n\n", 0ms}});
    });
    auto request = start();
    auto stream = completionChunkPublisher(request, 30);
    stream.pauseable->pause();
    Outcome outcome;
    auto subscription = stream.publisher.sink(
        [&](const Combine::Completion<Http::ChatError>& c) { outcome.finished = c.isFinished(); },
        [&](const CompletionChunkStream::Batch& batch) { outcome.batches.push_back(batch); });
    ASSERT_TRUE(MainActor::runUntil([&] { return request->isFinished(); }, 5s));
    MainActor::runFor(100ms);
    EXPECT_TRUE(outcome.batches.empty());
    EXPECT_FALSE(outcome.ended());
    stream.pauseable->resume();
    ASSERT_TRUE(MainActor::runUntil([&] { return outcome.finished; }, 5s));
    EXPECT_EQ(outcome.chunks().size(), 2u);
}

TEST_F(CompletionStreamTest, JsonAnswers) {
    struct Row {
        const char* name;
        std::string body;
        int status;
        Http::ChatError::Case kind;
        std::optional<std::int64_t> bizCode;
        bool bizFailureReported;
    };
    const std::vector<Row> rows = {
        {"business code 22", R"({"code":0,"msg":"","data":{"biz_code":22,"biz_msg":""}})", 200,
         Http::ChatError::Case::responseIsJson, 22, false},
        {"business code 5", R"({"code":0,"msg":"","data":{"biz_code":5,"biz_msg":"x"}})", 200,
         Http::ChatError::Case::responseIsJson, 5, true},
        {"no business code", R"({"code":0,"msg":"","data":null})", 200, Http::ChatError::Case::responseIsJson,
         std::nullopt, false},
        {"status 500 with a valid envelope", R"({"code":0,"data":{"biz_code":0}})", 500,
         Http::ChatError::Case::otherError, std::nullopt, false},
        {"global code", R"({"code":40003,"msg":"expired","data":null})", 200, Http::ChatError::Case::otherError,
         std::nullopt, false},
        {"envelope that does not decode", R"([1])", 200, Http::ChatError::Case::otherError, std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        serveJson(row.body, row.status);
        const auto before = events.named("http_request_biz_failure").size();
        const auto outcome = run();
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->kind(), row.kind);
        ASSERT_FALSE(outcome.chunks().empty());
        EXPECT_EQ(outcome.chunks()[0].get<ServerModels::Completion::HttpResponseChunk>()->contentType,
                  Http::ContentType::json);
        if (const auto* json = outcome.error->get<Http::ChatError::ResponseIsJson>()) {
            EXPECT_EQ(json->bizCode, row.bizCode);
            EXPECT_EQ(json->responseData->view(), row.body);
            json->reportBadResponseData(std::nullopt, VTEvent::Properties::HttpBadResponseDataType::missingExpectedData,
                                        "no data");
            const auto bad = events.named("http_bad_response_data");
            ASSERT_FALSE(bad.empty());
            EXPECT_EQ(text(bad.back(), "http_response_body"), "");
            EXPECT_EQ(text(bad.back(), "http_bad_response_data_type"), "missingExpectedData");
            EXPECT_EQ(text(bad.back(), "description"), "no data");
        }
        if (const auto* other = outcome.error->get<Http::ChatError::OtherError>()) {
            if (row.status == 500) {
                EXPECT_EQ(other->error.kind, Http::BizResponseError::Case::httpError);
                EXPECT_EQ(other->error.httpStatus, 500);
            }
        }
        EXPECT_EQ(events.named("http_request_biz_failure").size() - before, row.bizFailureReported ? 1u : 0u);
    }
}

TEST_F(CompletionStreamTest, AnUnusableContentTypeFailsAndCancels) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        return LocalService::Response::text("<html></html>", 200, "text/html");
    });
    const auto outcome = run();
    ASSERT_TRUE(outcome.error);
    const auto* other = outcome.error->get<Http::ChatError::OtherError>();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->error.kind, Http::BizResponseError::Case::afError);
    EXPECT_EQ(other->error.afError->kind, Net::RequestError::Kind::responseValidationFailed);
    EXPECT_TRUE(outcome.chunks().empty());
}

TEST_F(CompletionStreamTest, NoHeadWithinTheTimeout) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        auto r = LocalService::Response::eventStream({{"data: {}\n\n", 0ms}});
        r.delay = 2500ms;
        return r;
    });
    const auto outcome = run(1.9);  // whole seconds: one
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind(), Http::ChatError::Case::responseTimeout);
    ASSERT_EQ(events.named("http_response").size(), 1u);
    EXPECT_EQ(number(events.named("http_response")[0], "http_status_code"), 200);
}

TEST_F(CompletionStreamTest, SilenceLongerThanTheHeartbeatLimit) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        auto r = LocalService::Response::eventStream({{"data: {\"v\":\"a\"}\n\n", 0ms}, {"data: {}\n\n", 3000ms}});
        r.headers.emplace_back("x-vt-sse-heartbeat-timeout-secs", "0.5");
        r.headers.emplace_back("x-vt-trace-id", "t-9");
        return r;
    });
    CompletionStreamOptions options;
    options.heartbeatCheckInterval = 100ms;
    const auto outcome = run(30, options);
    ASSERT_TRUE(outcome.error);
    const auto* heartbeat = outcome.error->get<Http::ChatError::HeartbeatTimeout>();
    ASSERT_TRUE(heartbeat);
    EXPECT_EQ(heartbeat->traceId, "t-9");
    EXPECT_EQ(heartbeat->time, 0);
    EXPECT_EQ(outcome.chunks().size(), 2u);  // the head's chunk and the one delta
}

TEST_F(CompletionStreamTest, CommentsKeepAStreamAlive) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        std::vector<LocalService::Chunk> chunks;
        for (int i = 0; i < 8; ++i) chunks.push_back({": ping\n\n", 150ms});
        chunks.push_back({"event: finish\ndata: {}\n\n", 150ms});
        auto r = LocalService::Response::eventStream(std::move(chunks));
        r.headers.emplace_back("x-vt-sse-heartbeat-timeout-secs", "0.6");
        return r;
    });
    CompletionStreamOptions options;
    options.heartbeatCheckInterval = 100ms;
    const auto outcome = run(30, options);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.chunks().size(), 2u);
}

TEST_F(CompletionStreamTest, ATransportFailureMidStream) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        auto r = LocalService::Response::eventStream({{"data: {\"v\":\"a\"}\n\ndata: {\"v\":", 0ms}});
        r.abortAfterChunks = true;
        return r;
    });
    const auto outcome = run();
    ASSERT_TRUE(outcome.error);
    const auto* other = outcome.error->get<Http::ChatError::OtherError>();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->error.kind, Http::BizResponseError::Case::afError);
    EXPECT_EQ(outcome.chunks().size(), 2u);  // the unterminated tail is dropped
}

TEST(ChunkProcessError, GoesToTheEventChannel) {
    Events events;
    SseReplay::StreamReplay replay;
    replay.dispatcher->drawPercent = [] { return 0; };  // the raw sample goes along
    replay.replay(
        "data: {\"v\":{\"response\":{\"message_id\":12,\"parent_id\":11,\"role\":\"ASSISTANT\",\"status\":\"WIP\"}}}\n\n"
        "data: {\"p\":\"response/fragments/0/content\",\"o\":\"SET\",\"v\":\"x\"}\n\n");
    const auto sent = events.named("chunk_process_error");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(text(sent[0], "chunk_event_type"), "delta");
    EXPECT_EQ(text(sent[0], "chunk_process_error_type"), "path_error");
    EXPECT_EQ(text(sent[0], "chat_session_id"), "local-session");
    EXPECT_EQ(number(sent[0], "chat_message_id"), 12);
    // The data as received: the blank after "data:" included.
    const std::string raw = R"( {"p":"response/fragments/0/content","o":"SET","v":"x"})";
    EXPECT_EQ(text(sent[0], "extra_data"),
              "{\"l\":422,\"r\":\"" + Foundation::Data::fromString(raw).base64EncodedString() + "\"}");
}

TEST(HeartbeatLimit, ReadsAPlainNumberOfSeconds) {
    EXPECT_EQ(heartbeatLimit("30"), 30.0);
    EXPECT_EQ(heartbeatLimit("2.5"), 2.5);
    EXPECT_EQ(heartbeatLimit("30s"), 10.0);
    EXPECT_EQ(heartbeatLimit(" 30"), 10.0);
    EXPECT_EQ(heartbeatLimit(""), 10.0);
    EXPECT_EQ(heartbeatLimit(std::nullopt), 10.0);
    EXPECT_EQ(heartbeatLimit("nan"), 10.0);
}

}  // namespace
