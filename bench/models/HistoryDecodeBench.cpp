// Decoding a long history answer: bare parse, wire records, and the whole way into app models,
// each reported in MB/s of the same bytes. The app's side takes the road of its history load: the
// response handler reads the envelope's head and decodes the payload in one parse of the body, and
// the records become the session's models. The last line is the speed of the whole way into app models against the
// bare parse (bare CPU time / app CPU time: at 1, as fast).
#include <benchmark/benchmark.h>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include "src/models/AppModels/Session.hpp"
#include "src/models/ServerModels/Response/ChatHistoryMessages.hpp"
#include "src/network/BizData.hpp"
#include "src/network/ResponseMeta.hpp"
#include "src/network/ServerModels/Response/ChatHistoryMessagesBizCode.hpp"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/support/AlternatingCpuTime.hpp"

namespace {

std::string paragraph(int seed, std::size_t length) {
    static const char* words[] = {"the", "model", "answers", "with", "a", "table", "of", "results", "and", "citations",
                                  "为了", "比较", "数据", "**bold**", "`code`", "[1]"};
    std::string text;
    for (int i = 0; text.size() < length; ++i) {
        text += words[(seed * 7 + i * 13) % 16];
        text += (i % 11 == 10) ? "\n\n" : " ";
    }
    return text;
}

// The body of a history response: 1,000 messages, user prompts with a request fragment, answers with
// think, search, tool and response fragments, about 2 MB in all.
const std::string& answer();

std::string historyAnswer() {
    boost::json::array messages;
    for (int i = 1; i <= 1000; ++i) {
        boost::json::object m;
        m["message_id"] = i;
        if (i > 1) m["parent_id"] = i - 1;
        const bool user = i % 2 == 1;
        m["role"] = user ? "USER" : "ASSISTANT";
        m["status"] = "FINISHED";
        m["accumulated_token_usage"] = i * 37;
        m["thinking_enabled"] = true;
        m["search_enabled"] = !user;
        boost::json::array fragments;
        if (user) {
            fragments.push_back({{"id", 1}, {"type", "REQUEST"}, {"content", paragraph(i, 180)}});
        } else {
            fragments.push_back({{"id", 1}, {"type", "THINK"}, {"content", paragraph(i, 700)}, {"elapsed_secs", 3.5}});
            boost::json::array results;
            for (int r = 0; r < 3; ++r) {
                results.push_back({{"url", "https://site" + std::to_string(r) + ".test/article/" + std::to_string(i)},
                                   {"title", paragraph(i + r, 40)},
                                   {"cite_index", r + 1},
                                   {"snippet", paragraph(i * r, 120)},
                                   {"published_at", 1700000000 + i},
                                   {"site_name", "Site " + std::to_string(r)},
                                   {"site_icon", "https://site" + std::to_string(r) + ".test/favicon.ico"}});
            }
            fragments.push_back({{"id", 2},
                                 {"type", "TOOL_SEARCH"},
                                 {"status", "FINISHED"},
                                 {"results", results},
                                 {"queries", boost::json::array{{{"query", paragraph(i, 20)}}}},
                                 {"stage_id", 1}});
            fragments.push_back({{"id", 3}, {"type", "TOOL_OPEN"}, {"status", "FINISHED"}, {"result", results[0]},
                                 {"reference", {{"id", 2}, {"type", "TOOL_SEARCH"}}}, {"stage_id", 1}});
            fragments.push_back({{"id", 4},
                                 {"type", "RESPONSE"},
                                 {"content", paragraph(i, 1200)},
                                 {"references", boost::json::array{{{"id", 2}, {"type", "TOOL_SEARCH"}}}}});
        }
        m["fragments"] = std::move(fragments);
        messages.push_back(std::move(m));
    }
    boost::json::object history{{"cache_control", "REPLACE"},
                                {"chat_session", {{"id", "c0ffee"}, {"title", "Bench"}, {"pinned", false},
                                                  {"version", 9}, {"current_message_id", 1000},
                                                  {"updated_at", 1700000000.25}, {"inserted_at", 1690000000}}},
                                {"chat_messages", std::move(messages)}};
    return boost::json::serialize(boost::json::object{
        {"code", 0}, {"msg", ""}, {"data", {{"biz_code", 0}, {"biz_msg", ""}, {"biz_data", std::move(history)}}}});
}

using HistoryData =
    Http::BizData<ServerModels::Response::ChatHistoryMessages, ServerModels::Response::ChatHistoryMessages::BizCode>;

// What the response handler keeps of a handled body: it reads the envelope's head from the parse that
// decodes the payload, which decodeBizData then hands out, and it takes the body of the response the
// HTTP client delivered (each handler gets one of its own).
HistoryData handled(std::string body) {
    auto parsed = HistoryData::parseBody(body);
    if (!parsed.meta || parsed.meta->code != 0 || parsed.meta->bizCode != 0) {
        std::fprintf(stderr, "the history envelope did not decode\n");
        std::exit(1);
    }
    Http::BizDataBase base;
    base.responseData = std::move(body);
    base.bizCode = *parsed.meta->bizCode;
    return HistoryData(std::move(base), std::move(parsed.payload));
}

// The body as the HTTP client delivers it to the handler, made outside the measured time.
std::string delivered();

const std::string& answer() {
    static const std::string text = historyAnswer();
    return text;
}

std::string delivered() { return answer(); }

void report(benchmark::State& state) {
    const double megabytes = static_cast<double>(answer().size()) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer().size()));
    // Printed as "MB=<n>/s": decimal megabytes of the answer per second.
    state.counters["MB"] = benchmark::Counter(megabytes, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["answer_MB"] = megabytes;
}

void BM_BareParse(benchmark::State& state) {
    for (auto _ : state) {
        boost::json::monotonic_resource arena;
        auto value = boost::json::parse(answer(), &arena);
        benchmark::DoNotOptimize(value);
    }
    report(state);
}

void BM_DecodeWireRecords(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string body = delivered();
        state.ResumeTiming();
        auto history = handled(std::move(body)).decodeBizData();
        if (!history) state.SkipWithError(history.error().description().c_str());
        benchmark::DoNotOptimize(history);
    }
    report(state);
}

void BM_DecodeIntoAppModels(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string body = delivered();
        state.ResumeTiming();
        auto history = handled(std::move(body)).decodeBizData();
        if (!history) {
            state.SkipWithError(history.error().description().c_str());
            break;
        }
        auto session = AppModels::Session::fromServerHistory(std::move(*history));
        if (session->currentPath.size() != 1000) state.SkipWithError("unexpected path");
        benchmark::DoNotOptimize(session);
    }
    report(state);
}

std::string nextBody;
// The conversation the app's side decoded, kept past its timed part as the app keeps a conversation
// it opened: its end is not part of decoding it. (The bare tree's end stays in the bare side: it is
// the release of the arena's few blocks, which the next parse takes again.)
std::shared_ptr<AppModels::Session> decodedSession;

void deliver() { nextBody = delivered(); }

// The app's side drops the conversation it decoded last time (untimed) just before it decodes the next
// one, so that what the end leaves in the heap to merge falls on its own side, not on the bare parse.
void deliverToApp() {
    decodedSession.reset();
    deliver();
}

void bareParseOnce() {
    const std::string body = std::move(nextBody);
    boost::json::monotonic_resource arena;
    auto value = boost::json::parse(body, &arena);
    benchmark::DoNotOptimize(value);
}

void decodeIntoAppModelsOnce() {
    auto history = handled(std::move(nextBody)).decodeBizData();
    if (!history) {
        std::fprintf(stderr, "the history did not decode\n");
        std::exit(1);
    }
    decodedSession = AppModels::Session::fromServerHistory(std::move(*history));
    if (decodedSession->currentPath.size() != 1000) {
        std::fprintf(stderr, "the decoded history has an unexpected path\n");
        std::exit(1);
    }
    benchmark::DoNotOptimize(decodedSession);
}

}  // namespace

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeWireRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeIntoAppModels)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The figure: CPU time of the whole process, the two sides alternating in every iteration, the
    // median of each (above 1 the app would be faster than the bare parse).
    // Both sides are handed a body just delivered the same way, and the heap keeps the pages it has
    // grown to, as a running app's does: otherwise glibc gives a freed top of the heap back (or maps a
    // large block afresh) and a side pays first-touch page faults for where the last frees happened to
    // fall, not for its own work.
    ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    deliver();
    bareParseOnce();
    deliver();
    decodeIntoAppModelsOnce();
    const auto result =
        VtBench::alternateCpuTime(31, bareParseOnce, decodeIntoAppModelsOnce, deliver, deliverToApp);
    std::printf("CPU time, median of 31 alternating: bare parse %.2f ms, into app models %.2f ms\n", result.first,
                result.second);
    std::printf("history decode app/bare = %.2f\n", result.ratio());
    return 0;
}
