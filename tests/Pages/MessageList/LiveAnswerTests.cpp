#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "src/Markdown/CharacterCount.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ResponseFragmentView.hpp"
#include "tests/Pages/MessageList/MessageListFixture.hpp"
#include "tests/VTMarkdownUtils/StreamedMarkdownCheck.hpp"

namespace LiveAnswerTests {

using namespace MessageListTestSupport;

namespace {

std::string answerFixture(const std::string& name) {
    std::ifstream in(VtTest::sourceRoot() / "tests/VTMarkdownUtils/fixtures" / name);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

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
    // The answer grows to `text`, in one frame: the transaction, then layout.
    void write(const std::string& text) {
        answer->fragments[0].response()->content = text;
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

}  // namespace LiveAnswerTests
