/*
 * Checks the diagram block view in a setting without a renderer, where a finished block ends in
 * the failure notice and an unfinished one waits and then shows a loading row. Tests load fenced
 * markdown repeatedly into the same view, and its request counter tells whether a load asked for a
 * new drawing. The answer's status and its set of block ids shown as code are read on load, so
 * changes to them take effect with the next load. Time passes only when a test advances the
 * animation clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Views/UIKit/Markdown/Nodes/MermaidView.hpp"
#include "tests/MarkdownViews/MarkdownViewsTestSupport.hpp"

namespace MermaidViewTests {

using namespace MarkdownViewsTest;
using namespace UIKit;
using Mermaid = MermaidView<ResponseMarkdownAdapter>;
using Case = MermaidPreviewState::Case;

namespace {

// The share view's side of the bookkeeping: the ids it was told about, in order.
struct RecordingShareDelegate : ShareMessageDelegate {
    void mermaidDidStart(std::int64_t id) override { events.push_back("start " + std::to_string(id)); }
    void mermaidDidFinish(std::int64_t id) override { events.push_back("finish " + std::to_string(id)); }
    std::vector<std::string> events;
};

class MermaidViewTest : public MarkdownViewTest {
  protected:
    // Loads the first block of the markdown, so the source must begin with the diagram fence. The
    // document is kept in the fixture, and the node handed to the view stays valid after the call.
    void loadBlock(Mermaid& view, const std::string& markdown) {
        documents.push_back(std::make_shared<Document>(parse(markdown)));
        view.load(*documents.back()->childAt(0), *documentContext);
    }
    std::vector<std::shared_ptr<Document>> documents;
};

const char* finishedBlock = "```mermaid\ngraph TD\n  A --> B\n```";

}  // namespace

TEST_F(MermaidViewTest, AFinishedBlockWithoutARendererShowsTheFailureNotice) {
    const auto view = Mermaid::make(context);
    loadBlock(*view, finishedBlock);
    EXPECT_EQ(view->previewState().kind, Case::fail);
    EXPECT_FALSE(view->hasLoadingTimer());
    EXPECT_FALSE(view->previewView().exceptionView().isHidden());
    EXPECT_EQ(view->previewView().exceptionView().label().text(), "The diagram could not be drawn");
    // With nothing drawn there is nothing to save or preview, so the titled buttons and their icon
    // counterparts must all be disabled and dimmed.
    for (VTButton* button :
         {&view->saveButton(), &view->saveIconButton(), &view->previewButton(), &view->previewIconButton()}) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_DOUBLE_EQ(button->alpha(), 0.4);
    }
    // The same finished block again asks for nothing.
    EXPECT_EQ(view->requestCount(), 1);
    loadBlock(*view, finishedBlock);
    EXPECT_EQ(view->requestCount(), 1);
}

TEST_F(MermaidViewTest, AStreamingBlockShowsTheLoadingRowAfterASecond) {
    // The answer must be marked as in progress before the load. Together with the missing closing
    // fence this keeps the view waiting instead of failing.
    answer->status = AppModels::MessageStatus::wip;
    const auto view = Mermaid::make(context);
    loadBlock(*view, "```mermaid\ngraph TD\n  A -->");
    EXPECT_EQ(view->previewState().kind, Case::idle);
    EXPECT_TRUE(view->hasLoadingTimer());
    // The second load comes halfway through the wait and brings new source, which costs a second
    // request but must not restart the timer. The total is 0.5 + 0.6 = 1.1 seconds. Counted from
    // the second load it would be only 0.6, and the row would not appear yet.
    UIAnimationClock::advance(0.5);
    loadBlock(*view, "```mermaid\ngraph TD\n  A --> B");
    EXPECT_EQ(view->requestCount(), 2);
    UIAnimationClock::advance(0.6);
    EXPECT_EQ(view->previewState().kind, Case::loading);
    EXPECT_FALSE(view->previewView().loadingView().isHidden());
    EXPECT_FALSE(view->hasLoadingTimer());

    // Once the fence closes, the failure shows instead.
    loadBlock(*view, "```mermaid\ngraph TD\n  A --> B\n```");
    EXPECT_EQ(view->previewState().kind, Case::fail);
    EXPECT_TRUE(view->previewView().loadingView().isHidden());
}

TEST_F(MermaidViewTest, CodeModeShowsTheSourceAndTheSwitchReportsTheChoice) {
    std::vector<std::pair<std::int64_t, bool>> changes;
    context->onMermaidDisplayChange = [&](std::int64_t id, bool code) { changes.emplace_back(id, code); };
    const auto view = Mermaid::make(context);
    loadBlock(*view, finishedBlock);
    EXPECT_TRUE(view->textView().isHidden());
    EXPECT_TRUE(view->copyButton().isHidden());
    // Remembered so that the switches between code and preview can be shown to ask for no further
    // drawing.
    const int requests = view->requestCount();

    // The first diagram of an answer has the id 0. Adding it to the set has no effect on the view
    // until the block is loaded again.
    answer->clientStatus.codeMermaidIds.insert(0);
    loadBlock(*view, finishedBlock);
    EXPECT_TRUE(view->isCode());
    EXPECT_FALSE(view->textView().isHidden());
    EXPECT_FALSE(view->copyButton().isHidden());
    EXPECT_TRUE(view->previewView().isHidden());
    EXPECT_TRUE(view->copyButton().isEnabled());
    // The text view gets the content between the fences, without the language line and without a
    // trailing line feed.
    EXPECT_EQ(view->textView().code(), "graph TD\n  A --> B");
    EXPECT_EQ(view->mermaidSwitch().selectedItem(), VTSwitch::Item::right);
    EXPECT_EQ(view->requestCount(), requests);

    view->changeDisplay();
    // The choice goes out through the callback, once per change, as the block's id and a flag for
    // code.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (std::pair<std::int64_t, bool>{0, true}));

    // Back to the preview: nothing else changed, so nothing is asked for.
    answer->clientStatus.codeMermaidIds.clear();
    loadBlock(*view, finishedBlock);
    EXPECT_FALSE(view->previewView().isHidden());
    EXPECT_EQ(view->requestCount(), requests);
}

TEST_F(MermaidViewTest, AShareImageViewCountsEveryStartAndFinish) {
    const auto share = std::make_shared<RecordingShareDelegate>();
    // The delegate is in the context before the view is made, and the view reports itself as a
    // share view from then on.
    context->shareDelegate = share;
    const auto view = Mermaid::make(context);
    EXPECT_TRUE(view->isShare());
    loadBlock(*view, finishedBlock);
    loadBlock(*view, finishedBlock);
    // The failed drawing still reports a finish, so each start is matched and a share image
    // waiting for its diagrams is not held up. The second load of the same block adds no events.
    EXPECT_EQ(share->events, (std::vector<std::string>{"start 0", "finish 0"}));
}

TEST_F(MermaidViewTest, TheBannerAndTheDiagramArea) {
    const auto view = Mermaid::make(context);
    loadBlock(*view, finishedBlock);
    layOut(*view, 360);
    // The banner takes the top 46 points and the diagram area starts right below it, ending at 46
    // + 368 = 414.
    EXPECT_DOUBLE_EQ(view->bannerView().frame().size.height, 46);
    EXPECT_DOUBLE_EQ(view->previewView().frame().size.height, 368);
    EXPECT_DOUBLE_EQ(view->previewView().frame().minY(), 46);
    // Wide enough: the titled buttons, flush right.
    auto& group = view->responsiveMermaidGraphButtonGroup();
    EXPECT_FALSE(group.regularFlexView().isHidden());
    EXPECT_TRUE(group.compactFlexView().isHidden());
    EXPECT_DOUBLE_EQ(group.regularFlexView().frame().maxX(), group.bounds().size.width);

    // A narrow card falls back to the icon buttons.
    layOut(*view, 200);
    group.layoutIfNeeded();
    EXPECT_TRUE(group.regularFlexView().isHidden());
    EXPECT_FALSE(group.compactFlexView().isHidden());
    EXPECT_DOUBLE_EQ(group.compactFlexView().frame().maxX(), group.bounds().size.width);
}

}  // namespace MermaidViewTests
