#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "src/Markdown/CharacterCount.hpp"
#include "src/VTMarkdownUtils/MarkdownTextPreprocessResult.hpp"
#include "src/VTMarkdownUtils/StreamedMarkdown.hpp"
#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"
#include "tests/MarkdownViews/MarkdownViewsTestSupport.hpp"
#include "tests/MarkdownViews/StreamedViewsCheck.hpp"
#include "tests/support/TestPaths.hpp"

namespace StreamedAnswerViewTests {

using namespace MarkdownViewsTest;
using namespace UIKit;
using Container = NormalContainerNodeView<ResponseMarkdownAdapter>;

namespace {

std::string answerFixture(const std::string& name) {
    std::ifstream in(VtTest::sourceRoot() / "tests/VTMarkdownUtils/fixtures" / name);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

using StreamedViewsCheck::firstDifference;

class StreamedAnswerViewTest : public MarkdownViewTest {
  protected:
    void SetUp() override {
        MarkdownViewTest::SetUp();
        answer = message(AppModels::MessageStatus::wip);
        context->message = answer;
        // Some citations resolve, some do not; references resolve to badges.
        documentContext->citationDisplayResolver = [](std::int64_t n) -> std::optional<std::int64_t> {
            if (n % 3 == 0) return std::nullopt;
            return n + 10;
        };
        documentContext->referenceDisplayResolver =
            [](std::int64_t n) -> std::optional<DocumentContext::ReferenceDisplay> {
            return DocumentContext::ReferenceDisplay{CitationMaker::Display::number(n), 40 + n};
        };
    }

    // The prefix rendered as the answer view does without a stream: preprocessed, parsed from
    // scratch, loaded into the container (which reuses its views by kind) and laid out.
    void loadFromScratch(Container& container, std::string_view text) {
        auto preprocessed = VTMarkdownUtils::preprocessMarkdownText(text);
        auto document = std::make_shared<Document>(parse(preprocessed.output));
        DocumentContext scratchContext = *documentContext;
        scratchContext.textUpperBoundary = VTMarkdownUtils::EndPositionMap(preprocessed.output);
        container.load(*document, scratchContext);
        layOut(container, width);
        scratchDocument = std::move(document);
    }

    // Streams the text in steps of the given character counts (cycled) into one container, checking
    // its views after every step against another container given every prefix parsed from scratch.
    // `before(step, container)` runs before each update. Gives the number of steps.
    template <class Before>
    int streamAndCheck(const std::string& text, const std::vector<std::size_t>& steps, Before before) {
        VTMarkdownUtils::StreamedMarkdown stream(ParseOptions::chatExtensions);
        auto container = Container::make(context, Container::FlatKind::whole);
        auto reference = Container::make(context, Container::FlatKind::whole);
        std::size_t at = 0;
        int step = 0;
        while (at < text.size()) {
            std::size_t end = at;
            for (std::size_t i = 0;
                 i < steps[static_cast<std::size_t>(step) % steps.size()] && end < text.size(); ++i)
                end = CharacterCount::nextBoundary(text, end);
            before(step, *container);
            auto update = stream.append(std::string_view(text).substr(at, end - at));
            at = end;
            DocumentContext streamedContext = *documentContext;
            streamedContext.textUpperBoundary = update.sourceEndRelativePositionInOutputUTF8;
            container->loadStreamed(update, streamedContext);
            layOut(*container, width);
            // The update stays alive as long as its views show it, as in the answer view.
            shown = std::make_shared<VTMarkdownUtils::StreamedMarkdownUpdate>(std::move(update));

            loadFromScratch(*reference, std::string_view(text).substr(0, at));
            const auto difference = firstDifference(*container, *reference, "");
            if (!difference.empty()) {
                ADD_FAILURE() << "after " << at << " bytes (step " << step << "): " << difference;
                return step;
            }
            ++step;
        }
        return step;
    }

    CGFloat width = 361;
    std::shared_ptr<Document> scratchDocument;
    std::shared_ptr<VTMarkdownUtils::StreamedMarkdownUpdate> shown;
};

}  // namespace

// Every kind of block, settled one after another: after every step the streamed views are those of
// the prefix rendered from scratch, in text, attributes and frames.
TEST_F(StreamedAnswerViewTest, EveryStepShowsWhatRenderingThePrefixFromScratchShows) {
    for (const char* name : {"answer-sorting.md", "answer-setup.md", "answer-report.md"}) {
        SCOPED_TRACE(name);
        const auto text = answerFixture(name);
        ASSERT_FALSE(text.empty());
        streamAndCheck(text, {1, 2, 5, 11, 20, 3, 37}, [](int, Container&) {});
    }
}

// A table whose finished rows are settled while it is still open, with ditto marks, short and long
// rows, and a line that ends it: every step shows what the prefix rendered from scratch shows.
TEST_F(StreamedAnswerViewTest, AnOpenTableShowsWhatRenderingThePrefixFromScratchShows) {
    std::string text = "Rows:\n\n| n | *x* | y |\n|--:|:-:|---|\n";
    for (int i = 1; i <= 30; ++i)
        text += "| " + std::to_string(i) + " | **" + std::to_string(i % 7) + "** |" +
                (i % 4 == 0 ? "" : " y |") + (i % 9 == 0 ? " z |" : "") +
                (i % 11 == 0 ? "\n| ^ | ^ | w |" : "") + "\n";
    text += "# after\n";
    streamAndCheck(text, {1, 7, 3, 20, 2}, [](int, Container&) {});
}

// The views of settled blocks are neither loaded again nor moved while the answer grows.
TEST_F(StreamedAnswerViewTest, TheViewsOfSettledBlocksStayAsTheyAre) {
    const auto text = answerFixture("answer-sorting.md") + "\n" + answerFixture("answer-report.md");
    std::shared_ptr<UIView> first;
    int keptFirst = 0;
    const int steps = streamAndCheck(text, {20}, [&](int, Container& container) {
        if (container.subviews().empty()) return;
        if (first && container.subviews().front() == first) ++keptFirst;
        first = container.subviews().front();
    });
    // The heading's view is the first one from the first update on.
    EXPECT_GE(keptFirst, steps - 3);
}

// What the views read besides their nodes changes between two updates: the width, the appearance,
// the resolvers' answers, the message's state. The views still show what rendering from scratch shows.
TEST_F(StreamedAnswerViewTest, ChangesAroundTheViewsReachTheSettledBlocksToo) {
    const auto text = answerFixture("answer-report.md") + "\n" + answerFixture("answer-setup.md");
    streamAndCheck(text, {13, 20, 7}, [&](int step, Container&) {
        switch (step) {
            case 30:
                width = 300;
                break;
            case 60:
                setStyle(UIUserInterfaceStyle::dark);
                break;
            case 90:
                documentContext->citationDisplayResolver = [](std::int64_t n) -> std::optional<std::int64_t> {
                    return n;
                };
                break;
            case 120:
                documentContext->referenceDisplayResolver = nullptr;
                break;
            case 150:
                answer->status = AppModels::MessageStatus::finished;
                break;
            default:
                break;
        }
    });
}

// Answers put together at random from every kind of block, streamed in steps of random length.
TEST_F(StreamedAnswerViewTest, RandomAnswersCutAtRandomPointsShowWhatRenderingFromScratchShows) {
    const std::vector<std::string> blocks = {
        "# A heading[citation:1]\n",
        "## Second level *emphasis*\n",
        "A paragraph with **strong**, *emphasis*, `code` and a citation[citation:2][citation:3].\n",
        "A paragraph that goes on\nover a soft break and a [link](https://example.org) www.example.org.\n",
        "- one\n- two\n  - nested *three*\n    1. deeper\n- four[citation:4]\n",
        "1. first\n2. second\n\n   a paragraph in the item\n3. third\n",
        "> A quote[citation:5]\n> > nested quote\n>\n> - a list in it\n",
        "| A | B | C |\n|:--|:-:|--:|\n| 1 | 2 ||\n| x **y** | \\(z^2\\) | w |\n",
        "```python\ndef f(x):\n    return x * 2\n```\n",
        "```\nplain code\n\nwith a blank line\n```\n",
        "Inline \\(a+b\\) and display $$c = d$$ math.\n",
        "\\[\n\\frac{1}{2} + x\n\\]\n",
        "```mermaid\ngraph TD\n    A --> B\n```\n",
        "---\n",
        "    indented code\n",
        "Closing words[reference:2].  \nand a hard break.\n",
    };
    unsigned seed = 2718;
    const auto random = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    for (int answerIndex = 0; answerIndex < 6; ++answerIndex) {
        std::string text;
        for (int i = 0, n = 5 + static_cast<int>(random(8)); i < n; ++i) {
            text += blocks[random(static_cast<unsigned>(blocks.size()))];
            // Mostly a blank line between blocks; sometimes none, so that blocks run into each other.
            if (random(4) != 0) text += "\n";
        }
        std::vector<std::size_t> steps;
        for (int i = 0; i < 16; ++i) steps.push_back(1 + random(random(3) == 0 ? 40 : 6));
        SCOPED_TRACE("answer " + std::to_string(answerIndex) + ":\n" + text);
        streamAndCheck(text, steps, [](int, Container&) {});
        if (HasFailure()) return;
    }
}

// Lines the parser ends at a carriage return, alone or before a line feed: a block settled before
// the end shows what a parse from scratch shows.
TEST_F(StreamedAnswerViewTest, CarriageReturnsEndLinesInTheStreamedViewsToo) {
    for (const std::string& text :
         {std::string("Para one ends `\r\rnext line\r\n\r\n---\nClosing words[refe and more text here\n"),
          std::string("A `tick\rB line\n\nC\r\rD `x\n\n- item\r- two\n\nEnd text that is long enough\n"),
          std::string("# Head\r\rText **bold\r\r** more `code\r` and\r\r---\r\rlast words go on\n")}) {
        for (std::size_t step : {1, 2, 3, 5})
            for (std::uint32_t seed : {1u, 7u, 99u})
                EXPECT_EQ(StreamedViewsCheck::streamedViewsDifference(text, step, seed), "")
                    << step << " " << seed;
    }
}

// The seeds of the views' fuzz target: each answer streamed as the target streams it.
TEST_F(StreamedAnswerViewTest, TheViewsFuzzSeedsShowWhatRenderingFromScratchShows) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VtTest::sourceRoot() / "tests/MarkdownViews/fuzz/seeds")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        EXPECT_EQ(StreamedViewsCheck::inputDifference(contents.str()), "") << entry.path().filename();
        ++seeds;
    }
    EXPECT_GE(seeds, 3);
}

}  // namespace StreamedAnswerViewTests
