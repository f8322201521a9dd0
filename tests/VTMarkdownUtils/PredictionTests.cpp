#include "src/VTMarkdownUtils/MarkdownTextPredictionNode.hpp"

#include <gtest/gtest.h>

#include <string>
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
    EXPECT_EQ(nodes[1].slice.data(), text.data() + 4);
    EXPECT_EQ(nodes[1].slice, "\xE4\xB8\xAD\xE6\x96\x87");

    // A span that would start inside a character (a combining accent after the backtick) yields no node;
    // the text node before it still comes back.
    std::string combining = "a `\xCC\x81x";
    auto split = predictTextNodes(combining);
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(split[0], Node::text("a "));
}

}  // namespace PredictionTests
