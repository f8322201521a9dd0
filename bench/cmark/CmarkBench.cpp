// Parse throughput on two corpora: the CommonMark text repeated, and a long chat answer with tables, code
// and math. The same run measures md4c on the same bytes. The "Alternating" benchmarks time both parsers
// back to back in every iteration and report the ratio of their best times (above 1: faster than md4c),
// which holds up better than separate runs on a shared machine; they also take the first tenth of the
// answer, whose tree fits in the second-level cache.
#include <benchmark/benchmark.h>
#include "tests/support/TestPaths.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "src/cmark/cmark.h"
#if VT_HAVE_MD4C
#include <md4c.h>
#endif

namespace {

// The text is read on the first call and kept for the whole run, so both parsers get the same
// bytes.
const std::string &commonMarkCorpus() {
  static const std::string text = [] {
    const auto path = VtTest::commonMarkSpec();
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    // A file that could not be opened also leaves this string empty, so one check covers both
    // cases.
    std::string one = ss.str(), all;
    // Timing an empty text would print a ratio that means nothing.
    if (one.empty()) {
      std::fprintf(stderr, "the CommonMark corpus is missing or empty: %s (configuring installs it)\n", path.c_str());
      std::exit(1);
    }
    for (int i = 0; i < 4; i++)
      all += one;
    return all;
  }();
  return text;
}

// Whole sections are added until the text reaches 400,000 bytes, so it may run over by less than
// one section and never ends inside a construct.
const std::string &answerCorpus() {
  static const std::string text = [] {
    std::string section =
        "## Comparing the approaches\n\n"
        "The first approach keeps **every intermediate value** in memory, while the second one streams the "
        "results [citation:1] and only keeps a *window* of them. For a sequence of length \\(n\\) the cost is "
        "\\(O(n \\log n)\\) in both cases [citation:2][reference:3].\n\n"
        "$$\nT(n) = 2T\\left(\\frac{n}{2}\\right) + O(n)\n$$\n\n"
        "| Approach | Memory | Time | Notes |\n"
        "|:---------|-------:|:----:|-------|\n"
        "| Eager | \\(O(n)\\) | fast | simple to write |\n"
        "| Streaming | \\(O(k)\\) | fast | needs `yield` |\n"
        "| Hybrid || medium | see below |\n"
        "| ^ | \\(O(\\sqrt n)\\) | ^ | rarely worth it |\n\n"
        "```python\n"
        "def window(items, k):\n"
        "    buf = []\n"
        "    for x in items:\n"
        "        buf.append(x)\n"
        "        if len(buf) > k:\n"
        "            buf.pop(0)\n"
        "        yield sum(buf) / len(buf)\n"
        "```\n\n"
        "1. Read the input once.\n"
        "2. Keep a running total; see https://example.com/docs/streaming for details.\n"
        "   - Subtract the value that leaves the window.\n"
        "   - Add the value that enters it.\n"
        "3. Emit the average: \\boxed{\\bar x = \\frac{S}{k}}\n\n"
        "> **Note:** the streaming form also works on data that does not fit in memory.\n\n";
    std::string all;
    while (all.size() < 400000)
      all += section;
    return all;
  }();
  return text;
}

// One full cycle: create the parser, attach extensions, parse, and free everything. The benchmarks
// time all of it, including the release of the tree.
void parseOnce(const std::string &text, int options, bool chat) {
  // Registration must come before the lookup by name below, which finds only registered
  // extensions. The static runs it once, on the first call.
  static const bool registered = (cmark_register_core_extensions(), true);
  (void)registered;
  cmark_parser *parser = cmark_parser_create(options);
  // A chat parse leaves out strikethrough and keeps the other three, so chat differs from plain
  // text in its extensions as well as its options.
  for (const char *name : {"table", "strikethrough", "tasklist", "autolink"}) {
    if (chat && std::strcmp(name, "strikethrough") == 0)
      continue;
    cmark_parser_add_extension(parser, cmark_find_extension(name));
  }
  cmark_parser_push_text(parser, text.data(), text.size());
  cmark_node *root = cmark_parser_complete(parser);
  benchmark::DoNotOptimize(root);
  // The finished tree belongs to the caller, so it needs its own release besides the parser's.
  cmark_node_destroy(root);
  cmark_parser_destroy(parser);
}

void BM_Cmark_CommonMark(benchmark::State &state) {
  const std::string &text = commonMarkCorpus();
  for (auto _ : state)
    parseOnce(text, 0x100002, false);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The option value is above the largest int, so it is written as unsigned and cast, which keeps
// its bits. The alternating chat benchmarks must pass the same value to measure the same setup.
void BM_Cmark_ChatAnswer(benchmark::State &state) {
  const std::string &text = answerCorpus();
  for (auto _ : state)
    parseOnce(text, static_cast<int>(0xF7D00002u), true);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_Cmark_CommonMark)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cmark_ChatAnswer)->Unit(benchmark::kMillisecond);

#if VT_HAVE_MD4C
// md4c stops parsing when a callback returns a nonzero value, so all of these return 0.
int noBlock(MD_BLOCKTYPE, void *, void *) { return 0; }
int noSpan(MD_SPANTYPE, void *, void *) { return 0; }
// The userdata is the byte counter that md4cOnce hands to md_parse. Adding up the sizes gives the
// parse a result that can be observed.
int countText(MD_TEXTTYPE, const MD_CHAR *, MD_SIZE size, void *userdata) {
  *static_cast<size_t *>(userdata) += size;
  return 0;
}

// md4c reports blocks, spans and text through callbacks and builds no tree, while parseOnce also
// pays for building and freeing one. Keep this in mind when reading the ratios.
void md4cOnce(const std::string &text) {
  size_t bytes = 0;
  // The braces set the members not assigned below to null.
  MD_PARSER parser{};
  parser.abi_version = 0;
  // These flags serve both corpora, unlike parseOnce, whose options change with the text.
  parser.flags = MD_DIALECT_GITHUB | MD_FLAG_LATEXMATHSPANS;
  parser.enter_block = noBlock;
  parser.leave_block = noBlock;
  parser.enter_span = noSpan;
  parser.leave_span = noSpan;
  parser.text = countText;
  md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &bytes);
  benchmark::DoNotOptimize(bytes);
}

void BM_Md4c_CommonMark(benchmark::State &state) {
  const std::string &text = commonMarkCorpus();
  for (auto _ : state)
    md4cOnce(text);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Md4c_ChatAnswer(benchmark::State &state) {
  const std::string &text = answerCorpus();
  for (auto _ : state)
    md4cOnce(text);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_Md4c_CommonMark)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md4c_ChatAnswer)->Unit(benchmark::kMillisecond);

// Both parsers run within the same iteration, so a slow spell of the machine tends to touch both.
// The time the framework prints is their sum; the separate figures are in the counters.
void alternating(benchmark::State &state, const std::string &text, int options, bool chat) {
  using clock = std::chrono::steady_clock;
  // The start values lie far above any real time, so the first iteration replaces them. The
  // minimum is kept because interruptions only add time.
  double ours = 1e30, theirs = 1e30;
  for (auto _ : state) {
    auto t0 = clock::now();
    parseOnce(text, options, chat);
    // This one reading ends the first interval and starts the second.
    auto t1 = clock::now();
    md4cOnce(text);
    auto t2 = clock::now();
    ours = std::min(ours, std::chrono::duration<double, std::milli>(t1 - t0).count());
    theirs = std::min(theirs, std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  state.counters["ours_ms"] = ours;
  state.counters["md4c_ms"] = theirs;
  // With best times of 2 ms here and 3 ms for md4c, the ratio is 1.5.
  state.counters["ratio"] = theirs / ours;
}

void BM_Alternating_CommonMark(benchmark::State &state) { alternating(state, commonMarkCorpus(), 0x100002, false); }
void BM_Alternating_ChatAnswer(benchmark::State &state) {
  alternating(state, answerCorpus(), static_cast<int>(0xF7D00002u), true);
}
void BM_Alternating_ChatAnswerTenth(benchmark::State &state) {
  // The cut is by bytes and may fall in the middle of a construct. Both parsers get the same
  // shortened text.
  static const std::string tenth = answerCorpus().substr(0, answerCorpus().size() / 10);
  alternating(state, tenth, static_cast<int>(0xF7D00002u), true);
}

BENCHMARK(BM_Alternating_CommonMark)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_Alternating_ChatAnswer)->Unit(benchmark::kMillisecond)->Iterations(100);
// Ten times the iterations on a tenth of the text parses about as many bytes in total as the full
// answer's 100.
BENCHMARK(BM_Alternating_ChatAnswerTenth)->Unit(benchmark::kMillisecond)->Iterations(1000);
#endif

}  // namespace

BENCHMARK_MAIN();
