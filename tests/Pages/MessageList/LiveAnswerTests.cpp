#include <gtest/gtest.h>

#include <string>

#include "src/Markdown/CharacterCount.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ResponseFragmentView.hpp"
#include "tests/Pages/MessageList/MessageListFixture.hpp"
#include "tests/VTMarkdownUtils/AnswerFixtures.hpp"
#include "tests/VTMarkdownUtils/StreamedMarkdownCheck.hpp"

namespace LiveAnswerTests {

using namespace MessageListTestSupport;

namespace {

const ResponseFragmentView* responseViewIn(const UIKit::UIView& view) {
    if (const auto* response = dynamic_cast<const ResponseFragmentView*>(&view)) return response;
    for (const auto& child : view.subviews())
        if (const auto* found = responseViewIn(*child)) return found;
    return nullptr;
}

struct LiveAnswer : Fixture {
    void SetUp() override {
        Fixture::SetUp();
        conversation(1);
        answer = session->messageStore.at(2);
        answer->status = MessageStatus::wip;
        answer->quasiStatus = ServerModels::MessageStatus::WIP;
        answer->fragments[0].response()->content.clear();
        show();
    }
    // The answer grows to `text`, in one frame: the transaction, then layout; with `finished` the answer
    // ends in the same frame.
    void write(const std::string& text, bool finished = false) {
        answer->fragments[0].response()->content = text;
        if (finished) {
            answer->status = MessageStatus::finished;
            answer->quasiStatus = ServerModels::MessageStatus::FINISHED;
        }
        commitUpdate(2, MessageUpdateType::content);
        list->layoutIfNeeded();
    }
    const ResponseFragmentView* responseView() {
        const auto cell = cellOf(2);
        return cell ? responseViewIn(*cell) : nullptr;
    }
    std::shared_ptr<Message> answer;
};

}  // namespace

// An answer written 20 characters at a time through the list: after every frame the answer's view shows
// what preprocessing and parsing the whole text shows, and the blocks the parse settled are the very
// nodes of the frame before (they are not parsed again, nor their views loaded again).
TEST_F(LiveAnswer, EachFrameShowsTheWholeParseAndKeepsTheSettledBlocks) {
    const auto text = answerFixture("answer-sorting.md") + "\n" + answerFixture("answer-report.md");
    ASSERT_GT(text.size(), 1000u);
    std::size_t at = 0;
    std::size_t settledAt = 0;  // bytes written when the first block was first kept
    int missesAfterSettling = 0;
    RawMarkupPtr firstBlock;
    while (at < text.size()) {
        for (int i = 0; i < 20 && at < text.size(); ++i) at = CharacterCount::nextBoundary(text, at);
        const auto shown = text.substr(0, at);
        write(shown);
        const auto* view = responseView();
        ASSERT_NE(view, nullptr) << "after " << at << " bytes";
        ASSERT_TRUE(view->currentDocument().has_value());
        const Document& document = *view->currentDocument();
        const auto whole = Document::parsing(VTMarkdownUtils::preprocessMarkdownText(shown).output, std::nullopt,
                                             ParseOptions::chatExtensions);
        const auto difference =
            StreamedMarkdownCheck::firstDifference(*document.raw().markup, *whole.raw().markup, "document");
        ASSERT_EQ(difference, "") << "after " << at << " bytes";
        if (document.childCount() == 0) continue;
        const RawMarkupPtr first = document.raw().markup->child(0);
        if (first == firstBlock && settledAt == 0) settledAt = at;
        if (first != firstBlock && settledAt != 0) ++missesAfterSettling;
        firstBlock = first;
    }
    // The first block settles a few blocks in, and stays the same node from then on.
    EXPECT_NE(settledAt, 0u);
    EXPECT_LT(settledAt, 600u);
    EXPECT_EQ(missesAfterSettling, 0);
}

// The answer ends: its view shows the settled text's parse (display-dollar and boxed math included). When
// those cannot read the text differently, the finished document is the stream's: the live document itself
// when the stream had read all of the text, otherwise one whose earlier blocks are the live ones, the stream
// reading only the end. Math is parsed again.
TEST_F(LiveAnswer, TheFinishedAnswerKeepsTheLiveTreeWhereMathCannotChangeIt) {
    const std::string table = "| a | b |\n|---|---|\n| 1 | 2 |\n";
    struct Case {
        const char* name;
        std::string live, finished;
        bool sameRoot, sameFirstBlock;
    } cases[] = {
        {"read whole while live", "Intro.\n\n" + table, "Intro.\n\n" + table, true, true},
        {"the end came with the finish", "Intro.\n\n" + table, "Intro.\n\n" + table + "| 3 | 4 |\n", false,
         true},
        {"display dollars", "Intro.\n\n$$x^2$$\n", "Intro.\n\n$$x^2$$\n", false, false},
        {"boxed math", "Intro.\n\n\\boxed{42}\n", "Intro.\n\n\\boxed{42}\n", false, false},
    };
    for (const auto& row : cases) {
        answer->status = MessageStatus::wip;
        answer->quasiStatus = ServerModels::MessageStatus::WIP;
        write(row.live);
        ASSERT_NE(responseView(), nullptr) << row.name;
        ASSERT_TRUE(responseView()->currentDocument().has_value()) << row.name;
        const RawMarkupPtr liveRoot = responseView()->currentDocument()->raw().markup;
        ASSERT_GT(liveRoot->childCount(), 0) << row.name;
        const RawMarkupPtr liveFirst = liveRoot->child(0);

        write(row.finished, true);
        ASSERT_TRUE(responseView()->currentDocument().has_value()) << row.name;
        const RawMarkupPtr root = responseView()->currentDocument()->raw().markup;
        const auto whole =
            Document::parsing(row.finished, std::nullopt,
                              ParseOptions::chatExtensions | ParseOptions::parseDisplayDollarMath |
                                  ParseOptions::parseBoxedMath);
        EXPECT_EQ(StreamedMarkdownCheck::firstDifference(*root, *whole.raw().markup, "document"), "") << row.name;
        EXPECT_EQ(root == liveRoot, row.sameRoot) << row.name;
        EXPECT_EQ(root->child(0) == liveFirst, row.sameFirstBlock) << row.name;
        model->clearDocumentCaches();
    }
}

}  // namespace LiveAnswerTests
