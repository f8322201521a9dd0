/*
 * Checks how Markdown that breaks off in the middle is turned into nodes, so that half-written
 * delimiters are not shown as text. predictTextNodes is compared with a table written by hand. The
 * scan below it, predictTailSpans, is compared with a slow reference over many short texts, and
 * its step count is then measured on long ones. Nodes are views into the input, which therefore
 * has to outlive them.
 */
#include "src/VTMarkdownUtils/ByteRoutines.hpp"
#include "src/VTMarkdownUtils/MarkdownTextPredictionNode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace PredictionTests {
using namespace VTMarkdownUtils;
using Node = MarkdownTextPredictionNode;

namespace {

struct PredictionCase {
    std::string text;
    std::vector<Node> nodes;
};

std::string describe(const std::vector<Node>& nodes) {
    std::string out;
    for (const auto& node : nodes) {
        out += node.kind == Node::Case::text ? "text" : node.kind == Node::Case::strong ? "strong" : "code";
        out += "(" + std::string(node.slice) + ") ";
    }
    return out;
}

}  // namespace

TEST(Prediction, Table) {
    // An empty list means the whole text is held back, since it may yet become a list marker, a
    // rule or a citation. Three digits are too many for a list marker and four too many for a
    // citation, so those texts are shown.
    const std::vector<PredictionCase> cases = {
        {"say **bold", {Node::text("say "), Node::strong("bold")}},
        {"say **bold*", {Node::text("say "), Node::strong("bold")}},
        {"**", {}},
        {"say **", {Node::text("say ")}},
        // The closing delimiter of a closed span is examined as an opener again.
        {"say **a** done", {Node::text("say **a"), Node::strong(" done")}},
        {"**a** and **b", {Node::text("**a** and "), Node::strong("b")}},
        {"run `code", {Node::text("run "), Node::inlineCode("code")}},
        {"run ``", {Node::text("run ")}},
        {"run `", {Node::text("run ")}},
        {"run `a` and `b", {Node::text("run `a` and "), Node::inlineCode("b")}},
        {"run `a` done", {Node::text("run `a"), Node::inlineCode(" done")}},
        {"run `a`", {Node::text("run `a")}},
        {"see [cita", {Node::text("see ")}},
        {"see [", {Node::text("see ")}},
        {"see [citation:", {Node::text("see ")}},
        {"see [citation:12", {Node::text("see ")}},
        {"see [citation:1234", {Node::text("see [citation:1234")}},
        {"see [citation:1]", {Node::text("see [citation:1]")}},
        {"[citation:1", {}},
        {"1", {}},
        {"12.", {}},
        {"  3.", {}},
        {"123", {Node::text("123")}},
        {"-", {}},
        {"* ", {}},
        {"- word", {Node::text("- word")}},
        {"*  ", {}},
        {" --- ", {}},
        {"***", {}},
        {"___ ", {}},
        {"   ", {}},
        {"", {}},
        {"plain words", {Node::text("plain words")}},
        {"**bold [cit", {Node::text("**bold ")}},
    };
    for (const auto& [text, nodes] : cases) {
        auto predicted = predictTextNodes(text);
        EXPECT_EQ(predicted, nodes) << "[" << text << "] gave " << describe(predicted);
    }
}

TEST(Prediction, SlicesViewTheInputAndRespectCharacters) {
    std::string text = "x **\xE4\xB8\xAD\xE6\x96\x87";  // two CJK letters after "**"
    auto nodes = predictTextNodes(text);
    ASSERT_EQ(nodes.size(), 2u);
    // The opening "x **" takes 4 bytes. Comparing pointers, not just contents, proves that the
    // slice is a view and no copy.
    EXPECT_EQ(nodes[1].slice.data(), text.data() + 4);
    EXPECT_EQ(nodes[1].slice, "\xE4\xB8\xAD\xE6\x96\x87");

    // A span that would start inside a character (a combining accent after the backtick) yields no node;
    // the text node before it still comes back.
    std::string combining = "a `\xCC\x81x";
    auto split = predictTextNodes(combining);
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(split[0], Node::text("a "));
}

namespace {

using Span = std::tuple<int, int64_t, int64_t>;

// The tail scan as it was first written: every "**" counts the '*' bytes to the end of the text, every single
// backtick looks for another one. Quadratic on lines with many "**", and the reference for the results.
std::vector<Span> referenceSpans(std::string_view text) {
    std::vector<Span> spans;
    // Empty spans are dropped here. scannedSpans has no such filter, so the real scan must not
    // report any itself or the comparison fails.
    auto emit = [&](int kind, int64_t start, int64_t end) {
        if (start < end) spans.emplace_back(kind, start, end);
    };
    // The text ends at its first NUL byte, so "a\0**b" is read as plain "a".
    const auto end =
        static_cast<int64_t>(text.find('\0') == std::string_view::npos ? text.size() : text.find('\0'));
    const char* bytes = text.data();
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Check 1: an unfinished citation marker in the last 14 bytes.
    const std::string_view literal = "citation:";
    // For "see [citation:12", 16 bytes long, the search starts at byte 2, finds the bracket at 4
    // and runs out of text after the digits, which leaves only bytes 0 to 4.
    for (int64_t p = end > 14 ? end - 14 : 0; p < end; ++p) {
        if (bytes[p] != '[') continue;
        int64_t q = p + 1;
        std::size_t matched = 0;
        while (q < end && matched < literal.size() && bytes[q] == literal[matched]) ++q, ++matched;
        if (q == end) return emit(0, 0, p), spans;
        // The text went on with something other than the marker, so this bracket is ordinary and
        // the search moves to the next one.
        if (matched < literal.size()) continue;
        int digits = 0;
        while (q < end && digits < 3 && isDigit(bytes[q])) ++q, ++digits;
        if (q == end) return emit(0, 0, p), spans;
    }
    // Checks 2 to 4: list markers and break runs.
    int64_t at = 0;
    while (at < end && bytes[at] == ' ') ++at;
    // Up to three digits are read so that "123" can be told from "12": the check below accepts one
    // or two, alone or with a final dot.
    int64_t digitsEnd = at;
    while (digitsEnd < end && digitsEnd - at < 3 && isDigit(bytes[digitsEnd])) ++digitsEnd;
    if (digitsEnd - at >= 1 && digitsEnd - at <= 2 &&
        (digitsEnd == end || (bytes[digitsEnd] == '.' && digitsEnd + 1 == end)))
        return spans;
    if (at < end && (bytes[at] == '*' || bytes[at] == '-') &&
        (at + 1 == end || (bytes[at + 1] == ' ' && at + 2 == end)))
        return spans;
    // Must come before the next check, which reads the byte at this position.
    if (at == end) return spans;
    // Also catches a bullet followed by two or more spaces, which the check above misses, as a run
    // of length one.
    if (bytes[at] == '*' || bytes[at] == '-' || bytes[at] == '_') {
        int64_t run = at;
        while (run < end && bytes[run] == bytes[at]) ++run;
        while (run < end && bytes[run] == ' ') ++run;
        if (run == end) return spans;
    }
    // Check 5: an unclosed "**" or backtick.
    for (int64_t p = 0; p < end; ++p) {
        if (bytes[p] == '*' && p + 1 < end && bytes[p + 1] == '*') {
            int64_t stars = 0, lastStar = -1;
            for (int64_t q = p + 2; q < end; ++q)
                if (bytes[q] == '*') ++stars, lastStar = q;
            // A single star at the very end is half of a closing delimiter. In "say **bold*" it
            // stands at byte 10, so the strong span is 6 to 10 and leaves it out.
            if (stars == 0 || (stars == 1 && lastStar == end - 1)) {
                emit(0, 0, p);
                emit(1, p + 2, stars == 0 ? end : end - 1);
                return spans;
            }
            // Moves on by one byte only, so a closing delimiter is later tried as an opener. In
            // "say **a** done" the pair at 7 has no star after it, which gives text 0 to 7 and
            // strong 9 to 14.
            continue;
        }
        if (bytes[p] != '`') continue;
        if (p + 1 < end && bytes[p + 1] == '`') {
            if (p + 2 == end) return emit(0, 0, p), spans;
            // The second backtick of the pair is looked at by itself on the next turn.
            continue;
        }
        if (p + 1 == end) return emit(0, 0, p), spans;
        bool closed = false;
        for (int64_t q = p + 1; q < end && !closed; ++q) closed = bytes[q] == '`';
        // A closed span's last backtick comes up again as an opener: "run `a` done" gives text 0
        // to 6 and code 7 to 12.
        if (!closed) {
            emit(0, 0, p);
            emit(2, p + 1, end);
            return spans;
        }
    }
    // Nothing is left unfinished, so the whole text is one plain span.
    emit(0, 0, end);
    return spans;
}

std::vector<Span> scannedSpans(std::string_view text, int64_t* steps = nullptr) {
    std::vector<Span> spans;
    auto emit = [&](int kind, int64_t start, int64_t end) { spans.emplace_back(kind, start, end); };
    int64_t work = 0;
    // The scan adds its steps to work, which starts at zero for each call, so the counts of two
    // calls can be compared.
    predictTailSpans(text.data(), static_cast<int64_t>(text.size()), emit, work);
    if (steps) *steps = work;
    return spans;
}

std::string spansText(const std::vector<Span>& spans) {
    std::string out;
    for (const auto& [kind, start, end] : spans)
        out += std::to_string(kind) + ":" + std::to_string(start) + "-" + std::to_string(end) + " ";
    return out;
}

// A temporary string as input does not compile; strings that outlive the call, views and literals do.
template <class Text>
concept Predictable = requires(Text&& text) {
    // Forwarding keeps the argument's value category, so a plain std::string stands for a
    // temporary and a reference type for a named string.
    predictTextNodes(std::forward<Text>(text));
};
static_assert(!Predictable<std::string>);
// Needs its own check, because an overload that refuses std::string&& does not bind a const
// temporary, which could still convert to a view.
static_assert(!Predictable<const std::string>);
static_assert(Predictable<std::string&>);
static_assert(Predictable<const std::string&>);
static_assert(Predictable<std::string_view>);
static_assert(Predictable<const char (&)[4]>);

}  // namespace

TEST(Prediction, LinearScanGivesTheResultsOfTheQuadraticOne) {
    using namespace std::string_literals;
    // The two texts with a NUL carry the s suffix, which keeps the bytes after it; as plain
    // literals they would be cut there.
    std::vector<std::string> cases = {
        "say **bold",
        "say **bold*",
        "**",
        "say **",
        "say **a** done",
        "**a** and **b",
        "**a**b*",
        "**a*",
        "***",
        "****x",
        "a ** b ** c * d",
        "** * **",
        "x**",
        "x***y*",
        "run `code",
        "run ``",
        "run `",
        "run `a` and `b",
        "run `a` done",
        "``a``b`",
        "`**x",
        "**`x`",
        "**x`y",
        "`a**b`**c",
        "see [cita",
        "**bold [cit",
        "12.",
        "- word",
        " --- ",
        "a\0**b"s,
        "**a\0*"s,
        "",
    };
    // Short texts over the delimiter bytes, every one of them up to length 6.
    const std::string alphabet = "*`a ";
    std::vector<std::string> all = {""};
    for (int length = 1; length <= 6; ++length) {
        // New texts are collected apart, because adding to the list while looping over it would
        // invalidate the loop's iterators. Five letters up to length 6 give 19531 texts, the empty
        // one included.
        std::vector<std::string> longer;
        for (const auto& text : all)
            if (static_cast<int>(text.size()) == length - 1)
                for (char c : alphabet) longer.push_back(text + c);
        all.insert(all.end(), longer.begin(), longer.end());
    }
    cases.insert(cases.end(), all.begin(), all.end());
    for (const auto& text : cases)
        EXPECT_EQ(spansText(scannedSpans(text)), spansText(referenceSpans(text))) << "[" << text << "]";
}

TEST(Prediction, WorkGrowsLinearlyWithLinesFullOfDelimiters) {
    // Closed strong spans up to an unclosed one at the very end: every "**" is passed over.
    auto line = [](int pieces) {
        std::string text;
        // Each piece is 6 bytes, so 500 pieces and the tail make 3006 bytes, and the longest text,
        // with 32000 pieces, has 192006.
        for (int i = 0; i < pieces; ++i) text += "**a** ";
        return text + "**tail";
    };
    for (int pieces : {500, 4000}) {
        int64_t small = 0, large = 0;
        auto smallText = line(pieces);
        auto largeText = line(8 * pieces);
        scannedSpans(smallText, &small);
        auto spans = scannedSpans(largeText, &large);
        ASSERT_FALSE(spans.empty());
        // A strong span at the end shows that the scan got as far as the unclosed delimiter and
        // did not stop early with a low count.
        EXPECT_EQ(std::get<0>(spans.back()), 1);
        // Eight times the text may cost less than ten times the steps; a quadratic scan would need
        // about 64 times as many.
        EXPECT_LT(large, 10 * small) << pieces << " pieces: " << small << " against " << large << " steps";
        // The ratio alone would allow a large constant cost, so this also limits the scan to four
        // steps per byte.
        EXPECT_LE(large, 4 * static_cast<int64_t>(largeText.size()));
    }
}

}  // namespace PredictionTests
