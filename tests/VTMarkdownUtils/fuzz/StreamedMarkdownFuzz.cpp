// libFuzzer target: any answer, streamed in steps of random length, gives after every step what
// preprocessing and parsing the whole text gives, and its settled blocks stay the same nodes.
// Input: one byte for the options, one for the longest step, then the answer.
#include "src/VTMarkdownUtils/StreamedMarkdown.hpp"
#include "tests/VTMarkdownUtils/StreamedMarkdownCheck.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

const ParseOptions fuzzedOptions[] = {
    ParseOptions::chatExtensions,
    ParseOptions::chatExtensions | ParseOptions::keepMermaidAsCodeBlock,
    ParseOptions::chatExtensions | ParseOptions::parseDisplayDollarMath | ParseOptions::parseBoxedMath,
    ParseOptions::chatExtensions | ParseOptions::parseDisplayDollarMath |
        ParseOptions::vantorelSingleDollarLatex,
};

[[noreturn]] void fail(const std::string& what, std::size_t at) {
    std::fprintf(stderr, "streamed answer differs after %zu bytes: %s\n", at, what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const ParseOptions options = fuzzedOptions[data[0] % std::size(fuzzedOptions)];
    // Steps of 1 up to a bound that keeps the number of whole parses of one input near a hundred.
    const std::size_t longestStep = 1 + data[1] % 16 + (size - 2) / 64;
    std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    VTMarkdownUtils::StreamedMarkdown stream(options);
    std::vector<const RawMarkup*> settled;
    uint32_t random = 2166136261u ^ static_cast<uint32_t>(size);
    std::size_t at = 0;
    while (at < text.size()) {
        random = random * 1664525u + 1013904223u;
        const std::size_t from = at;
        at = std::min(text.size(), at + 1 + (random >> 8) % longestStep);
        auto update = stream.append(text.substr(from, at - from));
        auto difference =
            StreamedMarkdownCheck::differenceFromWholeParse(update, text.substr(0, at), options);
        if (!difference.empty()) fail(difference, at);
        const auto& root = *update.document.raw().markup;
        if (update.settledBlockCount < static_cast<int64_t>(settled.size()) ||
            update.settledBlockCount > root.childCount())
            fail("settled block count " + std::to_string(update.settledBlockCount), at);
        for (std::size_t i = 0; i < settled.size(); ++i)
            if (root.child(static_cast<int64_t>(i)).get() != settled[i]) fail("a settled block changed", at);
        for (auto i = static_cast<int64_t>(settled.size()); i < update.settledBlockCount; ++i)
            settled.push_back(root.child(i).get());
    }
    // A text that does not continue the last one starts over.
    auto shorter = text.substr(0, text.size() / 2);
    auto again = stream.update(shorter);
    auto difference = StreamedMarkdownCheck::differenceFromWholeParse(again, shorter, options);
    if (!difference.empty()) fail("after starting over: " + difference, shorter.size());
    return 0;
}
