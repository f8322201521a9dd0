// The completion stream pipeline over real HTTP from the local service on loopback.

#include "tests/chat/LoopbackStreamFixture.hpp"

#include "src/network/ApiEndpoint.hpp"
#include "tools/sse-replay/StreamReplay.hpp"

#include <gtest/gtest.h>

namespace CompletionStreamTests {

namespace {

using namespace std::chrono_literals;
using Concurrency::MainActor;
using ServerModels::Completion::Chunk;

std::string text(const VTEvent::PropertyMap& p, const std::string& key) {
    return RecordedEvents::text(p, key);
}
std::int64_t number(const VTEvent::PropertyMap& p, const std::string& key) {
    return RecordedEvents::number(p, key);
}

// Each test registers a route on the loopback server first and then starts the request. The
// handlers leave their request parameter unnamed, so the "{}" body that start() sends has no
// effect on the answer.
class CompletionStreamTest : public LoopbackStreamTest {
  protected:
    // The returned request is kept by tests that must watch the transfer apart from the stream
    // built on it, through response(), isFinished() or error(). The transfer needs no subscriber:
    // some tests wait for the request to finish before they subscribe or while output is paused.
    std::shared_ptr<Net::DataStreamRequest> start() {
        return http->completionStreamRequest(ApiEndpoint::chatCompletion, "{}", nullptr);
    }

    // Runs one request to its end on the display frames.
    StreamOutcome run(std::optional<double> timeout = 30, CompletionStreamOptions options = {}) {
        // The outcome gathers the batches and the way the stream ended, so a test can tell a
        // normal finish from an error and still look at the chunks that came before it.
        return follow(completionChunkPublisher(start(), timeout, options));
    }

    void serveJson(std::string body, int status = 200,
                   std::vector<std::pair<std::string, std::string>> headers = {}) {
        // The handler runs later, while the request is under way, so it captures body, status and
        // headers by value. JsonAnswers calls this once per row and relies on the latest
        // registration for the path being the one that answers.
        server.route("POST", "/api/v0/chat/completion",
                     [body, status, headers](const LocalService::Request&) {
                         auto r = LocalService::Response::json(body, status);
                         // The extra headers are appended, so those that json() has set stay in
                         // place.
                         r.headers.insert(r.headers.end(), headers.begin(), headers.end());
                         return r;
                     });
    }
};

TEST_F(CompletionStreamTest, AStreamOverHttpBuildsTheAnswerInTheSession) {
    // The ready event names the two messages, the first data event carries the whole message with
    // one empty fragment, and the deltas then fill it. A delta with only "v" goes on with the path
    // and operation of the one before it: "Hel", "lo " and "there" become "Hello there".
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
        // Pieces of 37 bytes pay no heed to line or event borders. The first one ends inside the
        // ready event's JSON, after {"request_message_, so the parser has to carry partial lines
        // over from piece to piece. substr shortens the last piece to what is left.
        for (std::size_t at = 0; at < body.size(); at += 37) chunks.push_back({body.substr(at, 37), 3ms});
        auto r = LocalService::Response::eventStream(std::move(chunks));
        r.headers.emplace_back("x-vt-trace-id", "trace-1");
        // The leading dash is deliberate: the id is the first part that is not empty, so
        // "-ray7-LHR" has to give "ray7" and not an empty string.
        r.headers.emplace_back("cf-ray", "-ray7-LHR");
        return r;
    });
    SseReplay::StreamReplay replay;  // only its session and dispatcher
    std::size_t commits = 0;
    // Counting starts before the request, so the commits of every batch are included.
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
    // Batches are handed on by display frames, so the wait has to step frames as well as run the
    // main actor. An assertion is used because the checks below mean nothing on a half-built
    // answer.
    ASSERT_TRUE(runFramesUntil([&] { return finished; }));

    const auto& answer = *replay.round.agent;
    EXPECT_EQ(answer.id, 12);
    // The ids come from the ready event, which replaces the local ids the round began with: 11
    // goes to the user's message and 12 to the answer.
    EXPECT_EQ(replay.round.user->id, 11);
    EXPECT_EQ(answer.fragments[0].response()->content, "Hello there");
    EXPECT_EQ(answer.status, AppModels::MessageStatus::finished);
    EXPECT_EQ(replay.round.session->title.wrappedValue(), "Greeting");
    EXPECT_EQ(replay.dispatcher->streamStage(), VTEvent::Properties::StreamErrorStage::wip);
    // Chunks are applied one batch at a time, with at most one commit for each batch however many
    // deltas it holds. If everything arrived in a single batch, this bound and the next would meet
    // at exactly 2.
    EXPECT_LE(commits, batches + 1);  // the merge commits on its own
    EXPECT_GE(commits, 2u);

    const auto responses = events.named("http_response");
    // One request sends one http_response event, however many pieces its body came in.
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(text(responses[0], "http_trace_id"), "trace-1");
    EXPECT_EQ(text(responses[0], "cf_ray_id"), "ray7");
    EXPECT_EQ(text(responses[0], "http_request_path"), "/api/v0/chat/completion");
    EXPECT_EQ(text(responses[0], "http_response_error_type"), "none");
}

// Frames are stepped by hand here, which makes visible what is held between two of them. The
// finish comes 300 ms later so that it can't join the first batch.
TEST_F(CompletionStreamTest, ChunksOfOneDisplayFrameArriveAsOneBatch) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        return LocalService::Response::eventStream({{"data: {\"v\":\"a\"}\n\ndata: {\"v\":\"b\"}\n\n", 0ms},
                                                    {"data: {\"v\":\"c\"}\n\n", 0ms},
                                                    {"event: finish\ndata: {}\n\n", 300ms}});
    });
    auto request = start();
    auto stream = completionChunkPublisher(request, 30);
    StreamOutcome outcome;
    auto subscription = stream.publisher.sink(
        [&](const Combine::Completion<Http::ChatError>& c) { outcome.finished = c.isFinished(); },
        [&](const CompletionChunkStream::Batch& batch) { outcome.batches.push_back(batch); });
    // The head's chunk and the three deltas wait for the next display frame.
    ASSERT_TRUE(MainActor::runUntil([&] { return request->response().has_value(); }));
    // No frame is stepped in this wait, so nothing may come out. 150 ms gives the three deltas
    // time to arrive and still ends before the finish is due.
    MainActor::runFor(150ms);
    EXPECT_TRUE(outcome.batches.empty());
    // A display link is active while the stream is running, which is what will deliver the waiting
    // chunks.
    EXPECT_EQ(UIKit::CADisplayLink::activeCount(), 1u);
    // A single frame has to release all that is waiting, not one chunk per frame.
    UIKit::CADisplayLink::step(1.0 / UIKit::UIScreen::main().maximumFramesPerSecond());
    ASSERT_EQ(outcome.batches.size(), 1u);
    // The head's chunk comes first, followed by a, b and c. Two of the deltas shared one network
    // piece and the third had its own, which makes no difference to the batch.
    EXPECT_EQ(outcome.batches[0].size(), 4u);
    EXPECT_EQ(outcome.batches[0][0].kind(), Chunk::Case::httpResponse);
    // The finish arrives with the end of the body and is handed on before the completion.
    ASSERT_TRUE(runFramesUntil([&] { return outcome.finished; }));
    ASSERT_EQ(outcome.batches.size(), 2u);
    EXPECT_EQ(outcome.batches[1][0].kind(), Chunk::Case::finish);
    EXPECT_EQ(UIKit::CADisplayLink::activeCount(), 0u);  // no frames are asked for once it ended
}

// Pausing stops the output and not the transfer: the request runs to its end while the subscriber
// sees neither chunks nor completion.
TEST_F(CompletionStreamTest, PausedOutputHoldsChunksAndTheCompletion) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        return LocalService::Response::eventStream({{"data: {\"v\":\"a\"}\n\n", 0ms}});
    });
    auto request = start();
    auto stream = completionChunkPublisher(request, 30);
    // The pause comes before the subscription, so not even the head's chunk can slip through.
    stream.pauseable->pause();
    StreamOutcome outcome;
    auto subscription = stream.publisher.sink(
        [&](const Combine::Completion<Http::ChatError>& c) { outcome.finished = c.isFinished(); },
        [&](const CompletionChunkStream::Batch& batch) { outcome.batches.push_back(batch); });
    // The wait is on the request, since the stream can't report an end while it is paused.
    ASSERT_TRUE(MainActor::runUntil([&] { return request->isFinished(); }));
    // The extra time lets work already posted to the main actor run, so a chunk or completion that
    // leaked through the pause would show up in the checks below.
    MainActor::runFor(100ms);
    EXPECT_TRUE(outcome.batches.empty());
    EXPECT_FALSE(outcome.ended());
    stream.pauseable->resume();
    ASSERT_TRUE(runFramesUntil([&] { return outcome.finished; }));
    // The head's chunk and the one delta. The body has no finish event, so the normal completion
    // here comes from the end of the body alone.
    EXPECT_EQ(outcome.chunks().size(), 2u);
}

// A body that begins with a byte-order mark, cut inside it, keeps its first event.
TEST_F(CompletionStreamTest, AByteOrderMarkBeforeTheFirstEventIsDropped) {
    // The mark is the three bytes EF BB BF, sent as two and one. If it were left in place it would
    // become part of the first field name, "event" would not be recognised, and the ready event
    // would lose its type. The blank line that closes that event is split between two pieces as
    // well.
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        return LocalService::Response::eventStream(
            {{"\xEF\xBB", 0ms},
             {"\xBF" "event: ready\ndata: {\"request_message_id\":11,\"response_message_id\":12}\n", 5ms},
             {"\nevent: finish\ndata: {}\n\n", 5ms}});
    });
    const auto outcome = run();
    ASSERT_TRUE(outcome.finished);
    const auto chunks = outcome.chunks();
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].kind(), Chunk::Case::httpResponse);
    ASSERT_EQ(chunks[1].kind(), Chunk::Case::ready);
    EXPECT_EQ(chunks[1].get<ServerModels::Completion::ReadyChunk>()->response_message_id, 12);
    EXPECT_EQ(chunks[2].kind(), Chunk::Case::finish);
}

// The engine subscribes from a task of its own, after the transfer has started: whatever arrives
// first, up to the whole answer, waits for the subscriber.
TEST_F(CompletionStreamTest, WhatArrivesBeforeTheSubscriberWaitsForIt) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        return LocalService::Response::eventStream(
            {{"event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n", 0ms},
             {"data: {\"v\":\"a\"}\n\n", 0ms}});
    });
    auto request = start();
    auto stream = completionChunkPublisher(request, 30);
    // The whole answer is in before anyone subscribes. Waiting only for the head would leave later
    // chunks to arrive the usual way and prove less.
    ASSERT_TRUE(MainActor::runUntil([&] { return request->isFinished(); }));
    MainActor::drain();  // what the transfer posted to the main actor has run
    StreamOutcome outcome;
    auto subscription = stream.publisher.sink(
        [&](const Combine::Completion<Http::ChatError>& c) { outcome.finished = c.isFinished(); },
        [&](const CompletionChunkStream::Batch& batch) { outcome.batches.push_back(batch); });
    ASSERT_TRUE(runFramesUntil([&] { return outcome.finished; }));
    const auto chunks = outcome.chunks();
    // Head, ready and delta, in the order of arrival: the wait for a subscriber neither drops nor
    // reorders anything.
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].kind(), Chunk::Case::httpResponse);
    EXPECT_EQ(chunks[1].kind(), Chunk::Case::ready);
}

// A JSON body in place of an event stream ends the stream with an error in each row, even with
// status 200 and code 0. The rows fix which error it is, what it carries and whether a business
// failure is reported.
TEST_F(CompletionStreamTest, JsonAnswers) {
    // bizCode is compared only for a responseIsJson error, and requestErrorKind only for an
    // otherError, so the -1 of the remaining rows is never read.
    struct Row {
        const char* name;
        std::string body;
        int status;
        Http::ChatError::Case kind;
        std::optional<std::int64_t> bizCode;
        bool bizFailureReported;
        int requestErrorKind = -1;  // the case of the request error of an otherError
    };
    // The order of the checks shows in the rows. Status 500 wins over an envelope that decodes,
    // and a global code other than 0 wins over the data. Only then does the business code count: 5
    // is reported as a failure, while 22 and a missing code are handed over without a report.
    const std::vector<Row> rows = {
        {"business code 22", R"({"code":0,"msg":"","data":{"biz_code":22,"biz_msg":""}})", 200,
         Http::ChatError::Case::responseIsJson, 22, false},
        {"business code 5", R"({"code":0,"msg":"","data":{"biz_code":5,"biz_msg":"x"}})", 200,
         Http::ChatError::Case::responseIsJson, 5, true},
        {"no business code", R"({"code":0,"msg":"","data":null})", 200, Http::ChatError::Case::responseIsJson,
         std::nullopt, false},
        {"status 500 with a valid envelope", R"({"code":0,"data":{"biz_code":0}})", 500,
         Http::ChatError::Case::otherError, std::nullopt, false, 1},
        {"global code", R"({"code":40003,"msg":"expired","data":null})", 200,
         Http::ChatError::Case::otherError, std::nullopt, false, 3},
        {"envelope that does not decode", R"([1])", 200, Http::ChatError::Case::otherError, std::nullopt,
         false, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        serveJson(row.body, row.status,
                  {{"x-vt-trace-id", "t-json"}, {"cf-ray", "ray1-LHR"}, {"hwc-ray", "hwc1"}});
        // The recorder lives for the whole test and its events add up over the rows, so the last
        // check of the loop compares counts before and after this row.
        const auto before = events.named("http_request_biz_failure").size();
        const auto outcome = run();
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->kind(), row.kind);
        // The head's chunk is delivered before the error, so a subscriber knows the content type
        // by the time the stream fails.
        ASSERT_FALSE(outcome.chunks().empty());
        EXPECT_EQ(outcome.chunks()[0].get<ServerModels::Completion::HttpResponseChunk>()->contentType,
                  Http::ContentType::json);
        if (const auto* json = outcome.error->get<Http::ChatError::ResponseIsJson>()) {
            EXPECT_EQ(json->bizCode, row.bizCode);
            EXPECT_EQ(json->responseData->view(), row.body);
            // Without bytes the report still goes out, with an empty body excerpt. The body kept
            // in the error is not used in their place.
            json->reportBadResponseData(std::nullopt, VTEvent::Properties::HttpBadResponseDataType::missingExpectedData,
                                        "no data");
            const auto bad = events.named("http_bad_response_data");
            ASSERT_FALSE(bad.empty());
            EXPECT_EQ(text(bad.back(), "http_response_body"), "");
            EXPECT_EQ(text(bad.back(), "http_bad_response_data_type"), "missingExpectedData");
            EXPECT_EQ(text(bad.back(), "description"), "no data");
        }
        if (const auto* other = outcome.error->get<Http::ChatError::OtherError>()) {
            // This check pins the kind of request error. The two blocks below are skipped when the
            // kind differs, so they could not catch a wrong one themselves.
            EXPECT_EQ(other->error.kind(), row.requestErrorKind);
            if (const auto* http = other->error.as<Http::BizResponseError::HttpError>()) {
                EXPECT_EQ(http->code, 500);
            }
            if (const auto* global = other->error.as<Http::BizResponseError::GlobalCodeError>()) {
                EXPECT_EQ(global->code, 40003);
                EXPECT_EQ(global->msg, "expired");
                EXPECT_EQ(global->data.data, row.body);
            }
            // The ids come from the response headers, whatever the kind of error. "ray1-LHR" is
            // cut at its dash, while "hwc1" is passed on whole.
            EXPECT_EQ(other->error.traceId(), "t-json");
            EXPECT_EQ(other->error.cfRayId(), "ray1");
            EXPECT_EQ(other->error.hwcRay(), "hwc1");
        }
        EXPECT_EQ(events.named("http_request_biz_failure").size() - before, row.bizFailureReported ? 1u : 0u);
    }
}

// The excerpt is made from the bytes given to the call, while trace id, path and status come from
// the response the error belongs to. That is why the rows change only the excerpt.
TEST_F(CompletionStreamTest, BadResponseDataCarriesTheRedactedExcerptOfTheBody) {
    // Business code 5 makes this a responseIsJson error, the kind that can report bad data. The
    // token is there to be masked, and mute_until to show that its neighbours stay readable.
    const std::string body =
        R"({"code":0,"data":{"biz_code":5,"biz_data":{"token":"s3cr3t","mute_until":"soon"}}})";
    serveJson(body, 200, {{"x-vt-trace-id", "t-bad"}, {"x-vt-served-by", "edge-2"}});
    const auto outcome = run();
    ASSERT_TRUE(outcome.error);
    // The pointer leads into outcome, which therefore has to outlive the loop below.
    const auto* json = outcome.error->get<Http::ChatError::ResponseIsJson>();
    ASSERT_TRUE(json);
    struct Row {
        const char* name;
        std::optional<Foundation::Data> bytes;
        std::string excerpt;
    };
    const std::string redacted =
        R"({"code":0,"data":{"biz_code":5,"biz_data":{"token":"[REDACTED]","mute_until":"soon"}}})";
    // Redaction replaces the value and keeps the key, so the shape of the body can still be read.
    // The byte FF can't occur in UTF-8, so the second row gives the marker for the whole excerpt,
    // not the part that would decode.
    const Row rows[] = {
        {"the body", json->responseData, redacted},
        {"bytes that are not UTF-8", Foundation::Data::fromString("\xff\xfe{"), "[EncodingError]"},
        {"no bytes", std::nullopt, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        json->reportBadResponseData(row.bytes, VTEvent::Properties::HttpBadResponseDataType::decodeError,
                                    "mute data");
        const auto sent = events.named("http_bad_response_data");
        // The events of earlier rows are still recorded, so the checks read the newest one with
        // back().
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(text(sent.back(), "http_response_body"), row.excerpt);
        EXPECT_EQ(text(sent.back(), "http_trace_id"), "t-bad");
        EXPECT_EQ(text(sent.back(), "http_served_by"), "edge-2");
        EXPECT_EQ(text(sent.back(), "http_request_path"), "/api/v0/chat/completion");
        EXPECT_EQ(number(sent.back(), "http_status_code"), 200);
        EXPECT_EQ(text(sent.back(), "http_bad_response_data_type"), "decodeError");
    }
}

TEST_F(CompletionStreamTest, AnUnusableContentTypeFailsAndCancels) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        // The status is 200, which leaves the content type as the only reason to refuse the
        // answer.
        return LocalService::Response::text("<html></html>", 200, "text/html");
    });
    const auto outcome = run();
    ASSERT_TRUE(outcome.error);
    const auto* other = outcome.error->get<Http::ChatError::OtherError>();
    ASSERT_TRUE(other);
    const auto* validation = other->error.as<Http::BizResponseError::AfError>();
    ASSERT_TRUE(validation);
    // The stream ends with the validation error itself, not with the error of a cancelled
    // transfer.
    EXPECT_EQ(validation->error.kind, Net::RequestError::Kind::responseValidationFailed);
    // Unlike a JSON answer, a refused content type doesn't even let the head's chunk through.
    EXPECT_TRUE(outcome.chunks().empty());
}

TEST_F(CompletionStreamTest, NoHeadWithinTheTimeout) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        auto r = LocalService::Response::eventStream({{"data: {}\n\n", 0ms}});
        // The head is held back for 2.5 s, past the limit given to run(), so the time-out has to
        // come first.
        r.delay = 2500ms;
        return r;
    });
    const auto outcome = run(1.9);  // whole seconds: one
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind(), Http::ChatError::Case::responseTimeout);
    ASSERT_EQ(events.named("http_response").size(), 1u);
    // The event carries status 200 even though the stream timed out waiting for the head, so that
    // value alone doesn't show that the head came in time.
    EXPECT_EQ(number(events.named("http_response")[0], "http_status_code"), 200);
}

// Held back while paused, a stream ends with the reason it first ended for: the time-out, not the
// transport error of the cancellation that follows it.
TEST_F(CompletionStreamTest, WhilePausedTheFirstEndIsKept) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        auto r = LocalService::Response::eventStream({{"data: {}\n\n", 0ms}});
        r.delay = 2500ms;
        return r;
    });
    auto request = start();
    auto stream = completionChunkPublisher(request, 1);
    // With the output paused, two ends arrive before either can be delivered: first the time-out,
    // then the cancellation it causes. Keeping the later one would hide the real reason.
    stream.pauseable->pause();
    StreamOutcome outcome;
    auto subscription = stream.publisher.sink(
        [&](const Combine::Completion<Http::ChatError>& c) {
            // An error is an end too, and the one expected here, so this sink records it as well
            // as a normal finish.
            if (c.error)
                outcome.error = *c.error;
            else
                outcome.finished = true;
        },
        [&](const CompletionChunkStream::Batch& batch) { outcome.batches.push_back(batch); });
    // The time-out cancels the request; the cancelled transfer then ends with its own error.
    ASSERT_TRUE(MainActor::runUntil([&] { return request->isFinished(); }));
    MainActor::runFor(100ms);
    ASSERT_TRUE(request->error());
    // The request and the stream end for different reasons: the request says it was cancelled,
    // while the stream must still report the time-out after resume().
    EXPECT_TRUE(request->error()->isExplicitlyCancelledError());
    EXPECT_FALSE(outcome.ended());
    stream.pauseable->resume();
    ASSERT_TRUE(runFramesUntil([&] { return outcome.ended(); }));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind(), Http::ChatError::Case::responseTimeout);
}

TEST_F(CompletionStreamTest, SilenceLongerThanTheHeartbeatLimit) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        // The delta goes out at once, followed by 3 s of silence against a limit of 0.5 s. The
        // limit is taken from the response header below, so the server sets it for each stream.
        auto r = LocalService::Response::eventStream({{"data: {\"v\":\"a\"}\n\n", 0ms}, {"data: {}\n\n", 3000ms}});
        r.headers.emplace_back("x-vt-sse-heartbeat-timeout-secs", "0.5");
        r.headers.emplace_back("x-vt-trace-id", "t-9");
        return r;
    });
    CompletionStreamOptions options;
    // Silence is noticed only when a check runs. At 100 ms apart the checks find it soon after 0.5
    // s, well before the next event is due at 3 s.
    options.heartbeatCheckInterval = 100ms;
    const auto outcome = run(30, options);
    ASSERT_TRUE(outcome.error);
    const auto* heartbeat = outcome.error->get<Http::ChatError::HeartbeatTimeout>();
    ASSERT_TRUE(heartbeat);
    EXPECT_EQ(heartbeat->traceId, "t-9");
    // The time is carried in whole seconds, so a limit of half a second shows as 0.
    EXPECT_EQ(heartbeat->time, 0);
    EXPECT_EQ(outcome.chunks().size(), 2u);  // the head's chunk and the one delta
}

TEST_F(CompletionStreamTest, CommentsKeepAStreamAlive) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        std::vector<LocalService::Chunk> chunks;
        // Comments far closer together than the limit, for longer in all than the limit: a loaded
        // machine may hold one back for seconds without the stream falling silent.
        for (int i = 0; i < 24; ++i) chunks.push_back({": ping\n\n", 150ms});
        // The comments take 24 × 150 ms = 3.6 s, longer than the 3 s limit. The stream gets as far
        // as this finish only if each comment restarts the count of silence.
        chunks.push_back({"event: finish\ndata: {}\n\n", 150ms});
        auto r = LocalService::Response::eventStream(std::move(chunks));
        r.headers.emplace_back("x-vt-sse-heartbeat-timeout-secs", "3");
        return r;
    });
    CompletionStreamOptions options;
    options.heartbeatCheckInterval = 100ms;
    const auto outcome = run(30, options);
    EXPECT_TRUE(outcome.finished);
    // The head's chunk and the finish: comments count as signs of life but don't become chunks.
    EXPECT_EQ(outcome.chunks().size(), 2u);
}

TEST_F(CompletionStreamTest, ATransportFailureMidStream) {
    server.route("POST", "/api/v0/chat/completion", [](const LocalService::Request&) {
        // The second event breaks off inside its JSON, without a line end, and then the connection
        // is dropped. The complete event before it must still reach the subscriber.
        auto r = LocalService::Response::eventStream({{"data: {\"v\":\"a\"}\n\ndata: {\"v\":", 0ms}});
        r.abortAfterChunks = true;
        return r;
    });
    const auto outcome = run();
    ASSERT_TRUE(outcome.error);
    const auto* other = outcome.error->get<Http::ChatError::OtherError>();
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->error.as<Http::BizResponseError::AfError>());
    EXPECT_EQ(outcome.chunks().size(), 2u);  // the unterminated tail is dropped
}

// No HTTP is involved in this test: the replay feeds the text straight to the dispatcher. The
// first event sets up message 12 without fragments, so the path to fragment 0 in the second leads
// nowhere and gives a path error.
TEST(ChunkProcessError, GoesToTheEventChannel) {
    RecordedEvents events;
    Sse::StreamLinks links;
    links.drawPercent = [] { return 0; };  // the raw sample goes along
    // The links have to be complete before this line, since they are moved into the replay.
    SseReplay::StreamReplay replay(SseReplay::LocalRound::make(), std::move(links));
    replay.replay(
        "data: {\"v\":{\"response\":{\"message_id\":12,\"parent_id\":11,\"role\":\"ASSISTANT\",\"status\":\"WIP\"}}}\n\n"
        "data: {\"p\":\"response/fragments/0/content\",\"o\":\"SET\",\"v\":\"x\"}\n\n");
    const auto sent = events.named("chunk_process_error");
    ASSERT_EQ(sent.size(), 1u);
    // The failing event has no "event:" line, and such an event counts as a delta.
    EXPECT_EQ(text(sent[0], "chunk_event_type"), "delta");
    EXPECT_EQ(text(sent[0], "chunk_process_error_type"), "path_error");
    EXPECT_EQ(text(sent[0], "chat_session_id"), "local-session");
    EXPECT_EQ(number(sent[0], "chat_message_id"), 12);
    // The data as received: the blank after "data:" included.
    const std::string raw = R"( {"p":"response/fragments/0/content","o":"SET","v":"x"})";
    // The sample is encoded here from the readable text, so a mismatch points to the bytes that
    // were sampled, such as a trimmed blank.
    EXPECT_EQ(text(sent[0], "extra_data"),
              "{\"l\":422,\"r\":\"" + Foundation::Data::fromString(raw).base64EncodedString() + "\"}");
}

// A message can't be its own parent, as that would close a loop in the conversation. The whole
// message is refused, content included, and the stream is left without a processing error.
TEST(ChunkProcessError, AWholeMessageThatIsItsOwnParentIsOnlyReported) {
    RecordedEvents events;
    SseReplay::StreamReplay replay;
    replay.replay(
        "data: {\"v\":{\"response\":{\"message_id\":7,\"parent_id\":7,\"role\":\"ASSISTANT\",\"status\":\"WIP\","
        "\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"x\"}]}}}\n\n");
    const auto sent = events.named("client_monitor");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(text(sent[0], "event_name"), "fatal_parentId_same_with_msgId");
    EXPECT_EQ(text(sent[0], "extra_data"), R"({"sessionId":"local-session"})");
    EXPECT_TRUE(events.named("chunk_process_error").empty());
    // The round keeps the local ids it started with, -3 for the answer and -2 for the user's
    // message. Taking over either id before the check would show here.
    EXPECT_EQ(replay.round.agent->id, -3);
    EXPECT_EQ(replay.round.user->id, -2);
    EXPECT_TRUE(replay.round.agent->fragments.empty());
}

// The whole text has to be a number, otherwise the limit falls back to 10 seconds. A parser in the
// manner of strtod would stop at the "s" of "30s", skip the blank of " 30" and accept "nan". The
// last matters most: comparisons with NaN are false, so silence would never exceed such a limit.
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

}  // namespace CompletionStreamTests
