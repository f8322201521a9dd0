// A 50,000-character answer streamed in 20-character steps: every step preprocesses the text so far and
// parses the result, as the chat page does on each update. Beside it, one parse of the whole answer.
#include "src/Markdown/CharacterCount.hpp"
#include "tests/support/TestPaths.hpp"
#include "src/Markdown/Document.hpp"
#include "src/VTMarkdownUtils/MarkdownTextPredictionNode.hpp"
#include "src/VTMarkdownUtils/MarkdownTextPreprocessResult.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Four timings share one text and one list of cut offsets, both built on first use and kept for
// the whole run. Two benchmarks walk every prefix, with and without the parse, so the difference
// between them is roughly the parser's share. The other two time one parse of the full text and
// the prediction for a short unfinished tail.
const ParseOptions chatOptions =
    ParseOptions::vantorel | ParseOptions::vantorelDoubleDollarLatex | ParseOptions::vantorelInlineBoxFence;

std::string fixture(const std::string& name) {
    std::ifstream in(VtTest::sourceRoot().string() + "/tests/VTMarkdownUtils/fixtures/" + name);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// The fixture answers repeated until the text holds 50,000 characters.
const std::string& longAnswer() {
    static const std::string answer = [] {
        std::string pieces = fixture("answer-sorting.md") + "\n" + fixture("answer-setup.md") + "\n";
        std::string text;
        while (CharacterCount::count(text) < 50000) text += pieces;
        // The cut advances by character boundaries, not bytes, so multi-byte characters stay whole
        // and the byte length may exceed 50,000. The loop above has gathered enough text for all
        // these steps.
        std::size_t cut = 0;
        for (std::size_t characters = 0; characters < 50000; ++characters)
            cut = CharacterCount::nextBoundary(text, cut);
        return text.substr(0, cut);
    }();
    return answer;
}

// The byte offsets of the streamed prefixes: every 20 characters, and the whole text.
const std::vector<std::size_t>& streamCuts() {
    static const std::vector<std::size_t> cuts = [] {
        const auto& text = longAnswer();
        std::vector<std::size_t> out;
        std::size_t at = 0;
        while (at < text.size()) {
            // The inner bound lets a shorter last step end at the text's end. Here 50,000 / 20
            // gives 2,500 offsets, the last equal to the text's size.
            for (int i = 0; i < 20 && at < text.size(); ++i) at = CharacterCount::nextBoundary(text, at);
            out.push_back(at);
        }
        return out;
    }();
    return cuts;
}

void streamedPreprocessAndParse(benchmark::State& state) {
    const auto& text = longAnswer();
    const auto& cuts = streamCuts();
    // The text and cuts are fetched before this loop, so building them is not timed. One iteration
    // covers all 2,500 prefixes, about 62.5 million characters in sum, which is why the cost grows
    // with the square of the answer's length.
    for (auto _ : state) {
        for (auto cut : cuts) {
            auto preprocessed =
                VTMarkdownUtils::preprocessMarkdownText(std::string_view(text).substr(0, cut));
            auto document = Document::parsing(preprocessed.output, std::nullopt, chatOptions);
            benchmark::DoNotOptimize(document.childCount());
        }
    }
    state.counters["steps"] = static_cast<double>(cuts.size());
    state.counters["characters"] = 50000;
}

void streamedPreprocessOnly(benchmark::State& state) {
    const auto& text = longAnswer();
    const auto& cuts = streamCuts();
    for (auto _ : state) {
        for (auto cut : cuts) {
            auto preprocessed =
                VTMarkdownUtils::preprocessMarkdownText(std::string_view(text).substr(0, cut));
            // Reading a size from the result keeps the compiler from dropping the work.
            benchmark::DoNotOptimize(preprocessed.sourceEndRelativePositionInOutputUTF8.size());
        }
    }
    state.counters["steps"] = static_cast<double>(cuts.size());
}

void wholeAnswerParse(benchmark::State& state) {
    const auto& text = longAnswer();
    for (auto _ : state) {
        // The raw text goes straight to the parser, with no preprocessing.
        auto document = Document::parsing(text, std::nullopt, chatOptions);
        benchmark::DoNotOptimize(document.childCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void tailPrediction(benchmark::State& state) {
    // Both the bold marker and the code span are left open, as when a stream stops mid-phrase.
    const std::string tail = "and the total cost of the **second pass over the `items";
    for (auto _ : state) benchmark::DoNotOptimize(VTMarkdownUtils::predictTextNodes(tail).size());
}

}  // namespace

BENCHMARK(streamedPreprocessAndParse)->Unit(benchmark::kMillisecond);
BENCHMARK(streamedPreprocessOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeAnswerParse)->Unit(benchmark::kMillisecond);
BENCHMARK(tailPrediction);
BENCHMARK_MAIN();
