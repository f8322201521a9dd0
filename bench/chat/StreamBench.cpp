// Framing and chunk decoding throughput of a recorded answer stream, beside a bare JSON parse of the
// same events; and the main-thread cost of one frame's batch commit as the answer grows.
#include "src/chat/ChunkDispatcher.hpp"
#include "src/chat/CompletionChunk.hpp"
#include "src/chat/SseMessage.hpp"
#include "tools/sse-replay/StreamReplay.hpp"

#include <benchmark/benchmark.h>
#include <boost/json.hpp>

#include <string>

namespace {

// The blank line ends the event, so event("{}", "finish") gives an event line, a data line and an
// empty line. The data must stay on one line, as a raw line break in it would split the event.
std::string event(const std::string& data, const char* name = nullptr) {
    std::string e;
    if (name) e += std::string("event: ") + name + "\n";
    return e + "data: " + data + "\n\n";
}

// Serializing adds the quotes and escapes control characters. The word ".\n\n" needs this: its
// line breaks raw would end the event early.
std::string quoted(const std::string& text) { return boost::json::serialize(boost::json::value(text)); }

// A long answer: thinking, a web search with results, then the response text, in the small
// appends the service sends.
std::string recordedAnswer(std::size_t responseCharacters) {
    std::string body = event(R"({"request_message_id":11,"response_message_id":12})", "ready");
    body += event(R"({"v":{"response":{"message_id":12,"parent_id":11,"role":"ASSISTANT","status":"WIP","fragments":[]}}})");
    body += event(R"({"p":"response/fragments","o":"APPEND","v":[{"id":1,"type":"THINK","content":""}]})");
    // Events that follow with only a "v" name no path, so they continue the append this one
    // starts. Each new fragment therefore needs such an event with its full path first.
    body += event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":"Let me look"})");
    const std::string thinking[] = {" this", " up", " carefully", " and", " compare", " the", " sources", "."};
    for (int i = 0; i < 300; ++i) body += event(R"({"v":)" + quoted(thinking[i % 8]) + "}");
    body += event(R"({"p":"response/fragments","o":"APPEND","v":[{"id":2,"type":"SEARCH","status":"WIP"}]})");
    body += event(R"({"p":"response/fragments/-1/queries","o":"SET","v":[{"query":"rain tomorrow"},{"query":"forecast"}]})");
    // The list stays open here; the "]}" added with the results event closes both the list and the
    // event's object.
    std::string results = "[";
    for (int i = 0; i < 10; ++i) {
        if (i) results += ",";
        results += R"({"url":"https://news.example/article/)" + std::to_string(i) + R"(","title":"Forecast )" +
                   std::to_string(i) + R"(","cite_index":)" + std::to_string(i + 1) +
                   R"(,"snippet":"Showers are expected in the afternoon with clearing skies later.","site_name":"News"})";
    }
    body += event(R"({"p":"response/fragments/-1/results","o":"SET","v":)" + results + "]}");
    body += event(R"({"p":"response/fragments/-1/status","o":"SET","v":"FINISHED"})");
    body += event(R"({"p":"response/fragments","o":"APPEND","v":[{"id":3,"type":"RESPONSE","content":""}]})");
    // The fragment with id 3 is now the last one, so the same -1 path leads to the response text
    // instead of the thinking.
    body += event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":"Tomorrow"})");
    const std::string words[] = {" it", " will", " rain", " in", " the", " afternoon", ",", " with", " 12",
                                 "\u00b0C", " and", " a", " light", " breeze", " [citation:3]", ".\n\n"};
    // The count is in bytes of the raw words, without "Tomorrow" or the JSON around them, and the
    // loop stops on a whole word. One round of 16 words is 77 bytes in UTF-8, so a request for
    // 20000 runs 259 rounds and 14 more words and writes 20004.
    for (std::size_t written = 0, i = 0; written < responseCharacters; ++i) {
        body += event(R"({"v":)" + quoted(words[i % 16]) + "}");
        written += words[i % 16].size();
    }
    body += event(R"({"content":"Weather tomorrow"})", "title");
    body += event(R"({"p":"response","o":"BATCH","v":[{"p":"status","v":"FINISHED"},{"p":"accumulated_token_usage","v":912}]})");
    body += event("{}", "finish");
    return body;
}

// Built on the first call and then shared. The benchmarks call it before their loops, so building
// it is not timed.
const std::string& stream() {
    static const std::string body = recordedAnswer(20000);
    return body;
}

void FramingAndDecoding(benchmark::State& state) {
    const std::string& body = stream();
    const std::size_t piece = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        // A new buffer for each iteration keeps a partial event from one pass out of the next.
        SseFrameBuffer buffer;
        std::size_t chunks = 0;
        // Pieces are cut by size alone and may end inside an event or a character; the buffer
        // carries the unfinished part to the next call. The last piece may be shorter, as substr
        // stops at the end.
        for (std::size_t at = 0; at < body.size(); at += piece) {
            const auto bytes = std::string_view(body).substr(at, piece);
            for (auto& m : SseMessage::parse(Foundation::Data(bytes.data(), bytes.size()), false, buffer)) {
                auto chunk = ServerModels::Completion::Chunk::fromSseMessage(std::move(m));
                benchmark::DoNotOptimize(chunk);
                ++chunks;
            }
        }
        for (auto& m : SseMessage::parse(std::nullopt, true, buffer)) {
            benchmark::DoNotOptimize(ServerModels::Completion::Chunk::fromSseMessage(std::move(m)));
        }
        benchmark::DoNotOptimize(chunks);
    }
    // All three throughput benchmarks count the whole body, framing included, so their rates can
    // be set side by side.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
// The 4096 run uses the same piece size as FramingOnly, so the difference between them is mostly
// the cost of decoding chunks.
BENCHMARK(FramingAndDecoding)->Arg(512)->Arg(4096);

void FramingOnly(benchmark::State& state) {
    const std::string& body = stream();
    for (auto _ : state) {
        SseFrameBuffer buffer;
        for (std::size_t at = 0; at < body.size(); at += 4096) {
            const auto bytes = std::string_view(body).substr(at, 4096);
            benchmark::DoNotOptimize(SseMessage::parse(Foundation::Data(bytes.data(), bytes.size()), false, buffer));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(FramingOnly);

// The same events' data, parsed by Boost.JSON alone.
void BareJsonParse(benchmark::State& state) {
    const std::string& body = stream();
    // The texts are copied out as strings because the parsed messages are gone when the timed loop
    // runs. Framing happens once, before it.
    std::vector<std::string> datas;
    SseFrameBuffer buffer;
    for (auto& m : SseMessage::parse(Foundation::Data(body.data(), body.size()), true, buffer)) {
        if (m.data) datas.emplace_back(m.data->view());
    }
    for (auto _ : state) {
        for (const auto& d : datas) benchmark::DoNotOptimize(boost::json::parse(d));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BareJsonParse);

// One frame's batch (eight text appends, as at 120 frames per second) applied and committed on an
// answer that already holds the given number of characters.
void FrameCommit(benchmark::State& state) {
    const auto characters = static_cast<std::size_t>(state.range(0));
    SseReplay::StreamReplay replay;
    const std::string body = recordedAnswer(characters);
    // The cut falls before the title event, so the batch that sets the status to FINISHED is not
    // replayed and the response is still the last fragment.
    replay.replay(body.substr(0, body.rfind("event: title")));
    const auto text = replay.dispatcher->agent()->fragments.back().response();
    // This is the length in bytes before any batch, which each iteration returns to.
    const std::size_t length = text->content.size();
    // The chunks are decoded once, outside the timing. They carry no path, so they extend the
    // response text that the replay appended to last.
    std::vector<ServerModels::Completion::Chunk> batch;
    for (int i = 0; i < 8; ++i) {
        SseMessage m;
        m.data = Foundation::Data::fromString(R"({"v":" word"})");
        batch.push_back(ServerModels::Completion::Chunk::fromSseMessage(std::move(m)));
    }
    for (auto _ : state) {
        replay.dispatcher->handleChunkBatch(batch);
        state.PauseTiming();
        // Each batch adds 8 times 5 bytes. Left in place, 1,000 iterations would turn an answer of
        // 50,000 bytes into one of 90,000.
        text->content.resize(length);  // every frame sees the same answer length
        state.ResumeTiming();
    }
    state.counters["answer_chars"] = static_cast<double>(characters);
}
BENCHMARK(FrameCommit)->Arg(5000)->Arg(50000);

}  // namespace

BENCHMARK_MAIN();
