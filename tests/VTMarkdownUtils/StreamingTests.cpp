// Streamed prefixes of real answers, cut at every character, go through the preprocessing, the parse and
// the tail prediction the way the answer view runs them on every update.
#include "src/Markdown/CharacterCount.hpp"
#include "tests/support/TestPaths.hpp"
#include "src/Markdown/Document.hpp"
#include "src/Markdown/MarkupVisitor.hpp"
#include "src/VTMarkdownUtils/MarkdownTextPredictionNode.hpp"
#include "src/VTMarkdownUtils/MarkdownTextPreprocessResult.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace StreamingTests {
using namespace VTMarkdownUtils;

namespace {

const ParseOptions chatOptions =
    ParseOptions::vantorel | ParseOptions::vantorelDoubleDollarLatex | ParseOptions::vantorelInlineBoxFence;

std::string fixture(const std::string& name) {
    std::ifstream in(VtTest::sourceRoot().string() + "/tests/VTMarkdownUtils/fixtures/" + name);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// The text nodes whose range reaches the end of the parsed text, by the end-position map.
void collectTailTexts(const Markup& node, const std::vector<int64_t>& map, std::vector<std::string>& texts) {
    if (const auto* text = node.as<Text>()) {
        if (const auto& range = text->range()) {
            auto line = range->end().line;
            auto column = range->end().column;
            bool atEnd =
                line >= static_cast<int64_t>(map.size()) || column >= map[static_cast<std::size_t>(line)];
            if (atEnd) texts.push_back(text->string());
        }
    }
    for (auto child : node.children()) collectTailTexts(*child, map, texts);
}

// What the answer view would show for the tail of `prefix`.
struct StreamStep {
    MarkdownTextPreprocessResult preprocessed;
    std::vector<std::string> tailTexts;
    std::vector<std::vector<MarkdownTextPredictionNode>> predictions;
};

StreamStep stream(std::string_view prefix) {
    StreamStep step{preprocessMarkdownText(prefix), {}, {}};
    auto document = Document::parsing(step.preprocessed.output, std::nullopt, chatOptions);
    collectTailTexts(document, step.preprocessed.sourceEndRelativePositionInOutputUTF8, step.tailTexts);
    for (const auto& text : step.tailTexts) step.predictions.push_back(predictTextNodes(text));
    return step;
}

void checkStep(std::string_view prefix, const StreamStep& step) {
    const auto& output = step.preprocessed.output;
    const auto& map = step.preprocessed.sourceEndRelativePositionInOutputUTF8;
    // The output is the prefix, or the prefix without its last line.
    ASSERT_TRUE(prefix.starts_with(output));
    if (output.size() < prefix.size()) {
        EXPECT_TRUE(output.empty() || output.back() == '\n');
        EXPECT_EQ(prefix.substr(output.size()).find('\n'), std::string_view::npos);
    }
    // The map has an entry per line plus one, and its closed form holds.
    std::size_t lines = 1;
    for (char c : output) lines += c == '\n';
    ASSERT_EQ(map.size(), lines + 1);
    EXPECT_EQ(map[0], -1);
    EXPECT_EQ(map[1], static_cast<int64_t>(output.size()) + 1);
    EXPECT_EQ(map.back(), static_cast<int64_t>(output.size() - (output.rfind('\n') + 1)) + 1);
    // Predictions: at most two pieces, text first, each a slice of its text on character boundaries.
    for (std::size_t i = 0; i < step.predictions.size(); ++i) {
        const auto& nodes = step.predictions[i];
        const auto& text = step.tailTexts[i];
        ASSERT_LE(nodes.size(), 2u);
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            const auto& slice = nodes[k].slice;
            ASSERT_FALSE(slice.empty());
            ASSERT_GE(slice.data(), text.data());
            ASSERT_LE(slice.data() + slice.size(), text.data() + text.size());
            auto offset = static_cast<std::size_t>(slice.data() - text.data());
            EXPECT_TRUE(CharacterCount::isBoundary(text, offset));
            EXPECT_TRUE(CharacterCount::isBoundary(text, offset + slice.size()));
            if (nodes.size() == 2) {
                EXPECT_EQ(nodes[0].kind, MarkdownTextPredictionNode::Case::text);
            }
            if (k == 0 && nodes[k].kind == MarkdownTextPredictionNode::Case::text) {
                EXPECT_EQ(offset, 0u);
            }
        }
    }
}

std::string describe(const std::vector<MarkdownTextPredictionNode>& nodes) {
    std::string out;
    for (const auto& node : nodes) {
        out += node.kind == MarkdownTextPredictionNode::Case::text     ? "text("
               : node.kind == MarkdownTextPredictionNode::Case::strong ? "strong("
                                                                       : "code(";
        out += std::string(node.slice) + ")";
    }
    return out;
}

// The prediction of the last tail text of the prefix that ends just after `marker` in `answer`.
std::string predictionAfter(const std::string& answer, const std::string& marker) {
    auto at = answer.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    auto step = stream(std::string_view(answer).substr(0, at + marker.size()));
    return step.predictions.empty() ? "none" : describe(step.predictions.back());
}

}  // namespace

TEST(Streaming, EveryPrefixOfTheFixtureAnswers) {
    for (const char* name : {"answer-sorting.md", "answer-setup.md"}) {
        auto answer = fixture(name);
        ASSERT_FALSE(answer.empty()) << name;
        for (std::size_t cut = 0; cut <= answer.size(); cut = CharacterCount::nextBoundary(answer, cut)) {
            std::string_view prefix = std::string_view(answer).substr(0, cut);
            auto step = stream(prefix);
            checkStep(prefix, step);
            if (HasFatalFailure() || testing::Test::HasFailure()) {
                ADD_FAILURE() << name << " cut at byte " << cut;
                return;
            }
            if (cut == answer.size()) break;
        }
    }
}

TEST(Streaming, PredictedClosings) {
    auto sorting = fixture("answer-sorting.md");
    auto setup = fixture("answer-setup.md");
    // An unclosed strong span and an unclosed code span show their content styled already.
    auto strong = predictionAfter(sorting, "it helps to know **wh");
    EXPECT_TRUE(strong.starts_with("text(. For most") && strong.ends_with("it helps to know )strong(wh)"))
        << strong;
    EXPECT_EQ(predictionAfter(sorting, "and the `sort"), "text( and the )code(sort)");
    // A citation marker being written is held back.
    EXPECT_EQ(predictionAfter(sorting, "problems in computing[cita"),
              "text(Sorting is one of the most studied problems in computing)");
    // Block markers that may still grow are held back by the preprocessing or the prediction.
    auto fenceCut = setup.find("```mermaid") + 5;
    auto held = preprocessMarkdownText(std::string_view(setup).substr(0, fenceCut));
    EXPECT_TRUE(held.output.ends_with("looks like this:\n\n")) << held.output;
    auto listCut = sorting.find("2. Memory") + 1;
    auto listStep = stream(std::string_view(sorting).substr(0, listCut));
    EXPECT_TRUE(listStep.predictions.empty() || listStep.predictions.back().empty());
    auto bulletCut = sorting.find("   - merge") + 5;
    EXPECT_TRUE(preprocessMarkdownText(std::string_view(sorting).substr(0, bulletCut))
                    .output.ends_with("differs:\n"));
}

}  // namespace StreamingTests
