/*
 * Takes single diagram views through their life against the real renderer: a block is loaded, its
 * request goes to the service's pool, and the drawing or failure comes back to the view. Besides
 * the view's own state, the tests look at the service's cache, the tasks left in the pool and the
 * recorded analytics events. The service and the browser are shared by the whole process, so an
 * earlier drawing can answer a later request from the cache. Some waits watch the view and others
 * the pool; the pool is used where the view is expected to ignore the result.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Settings.hpp"
#include "src/Mermaid/MermaidCacheKey.hpp"
#include "src/Mermaid/MermaidOrientation.hpp"
#include "src/Mermaid/MermaidService.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "tests/MermaidViews/MermaidViewsTestSupport.hpp"

namespace MermaidViewTests {

using namespace MermaidViewsTest;
using MarkdownViewsTest::layOut;
using namespace UIKit;
using Mermaid = MermaidView<ResponseMarkdownAdapter>;
using Case = MermaidPreviewState::Case;

namespace {

// The share view's side of the bookkeeping: the ids it was told about, in order.
struct RecordingShareDelegate : ShareMessageDelegate {
    // Starts and finishes go into one list, so a test can check their order as well as their
    // number.
    void mermaidDidStart(std::int64_t id) override { events.push_back("start " + std::to_string(id)); }
    void mermaidDidFinish(std::int64_t id) override { events.push_back("finish " + std::to_string(id)); }
    std::vector<std::string> events;
};

// The image the cache holds for a source in a theme (null when none).
UIImagePtr cachedImage(const std::string& source, MermaidTheme theme) {
    // The key also holds the container size for the current orientation, so a drawing made for
    // another size is not found here.
    const auto known = MermaidService::shared()
                           .cache[MermaidCacheKey(source, theme, containerSize(currentMermaidOrientation()))];
    // Each level is checked before the next is dereferenced; a gap at any of them means there is
    // no image.
    if (!known || !*known || !**known) return nullptr;
    return (**known)->image;
}

// A temporary image does not count as settled, so tests of streaming blocks have to wait for
// something else.
bool settled(const Mermaid& view) {
    const auto kind = view.previewState().kind;
    return kind == Case::finalSuccess || kind == Case::fail || kind == Case::empty;
}

// The titled and the icon buttons are two forms of the same actions. Only one form is visible at a
// time, but the enabled state has to agree on all four.
std::vector<VTButton*> buttons(Mermaid& view) {
    return {&view.saveButton(), &view.saveIconButton(), &view.previewButton(), &view.previewIconButton()};
}

// Every queued render has come back (a completion runs before its task leaves the pool).
bool rendersDone() {
    return MermaidService::shared().taskPool->tasks().empty();
}

// The browser is drawing one of the pool's diagrams.
bool aRenderIsUnderWay() {
    // Tasks are grouped by session, then message, then diagram. One that merely waits in the pool
    // does not count.
    for (const auto& [session, messages] : MermaidService::shared().taskPool->tasks())
        for (const auto& [message, diagrams] : messages)
            for (const auto& [diagram, task] : diagrams)
                if (task->isRendering) return true;
    return false;
}

class MermaidViewTest : public MermaidViewsTestBase {};

}  // namespace

TEST_F(MermaidViewTest, AFinishedBlockShowsItsDiagramAndAnUnchangedReloadAsksForNothing) {
    const auto source = unique("flowchart LR\n  A[Ask] --> B[Answer]");
    const auto view = Mermaid::make(context);
    loadBlock(*view, mermaidBlock(source));
    EXPECT_EQ(view->previewState().kind, Case::idle) << "rendered off screen, not at once";
    EXPECT_TRUE(view->hasLoadingTimer());
    // The same block again while the browser draws it: a request would draw it a second time.
    ASSERT_TRUE(waitUntil(aRenderIsUnderWay));
    loadBlock(*view, mermaidBlock(source));
    // Waiting for the view alone would not be enough: had the reload queued a second render, it
    // would still be in the pool when the first result arrived, and its report would be missed by
    // the count below.
    ASSERT_TRUE(waitUntil([&] { return settled(*view) && rendersDone(); }));
    ASSERT_EQ(view->previewState().kind, Case::finalSuccess);
    EXPECT_FALSE(view->hasLoadingTimer());
    EXPECT_EQ(view->previewState().content, code(source));
    EXPECT_EQ(view->previewView().imageView().image(), view->previewState().image);
    EXPECT_FALSE(view->previewView().imageView().isHidden());
    for (auto* button : buttons(*view)) {
        EXPECT_TRUE(button->isEnabled());
        EXPECT_DOUBLE_EQ(button->alpha(), 1);
    }
    const auto reports = events->events("mermaid_preview_result");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(reports[0].properties.at("is_success")), 1);
    EXPECT_EQ(std::get<std::int64_t>(reports[0].properties.at("chat_message_id")), answer->id);

    // And once it is shown: no change.
    const auto shown = view->previewState();
    loadBlock(*view, mermaidBlock(source));
    EXPECT_EQ(view->previewState(), shown);
    // Checked without waiting: the pool is still empty right after the reload, so nothing was
    // queued.
    EXPECT_TRUE(rendersDone());
}

TEST_F(MermaidViewTest, AStreamedBlockKeepsEachImageUntilTheNextAndEnablesItsButtonsOnlyWhenFinished) {
    answer->status = AppModels::MessageStatus::wip;
    const auto view = Mermaid::make(context);
    // Each version adds a line to the one before, the way a block grows while its answer is
    // streamed.
    const std::vector<std::string> versions{"graph TD\n  A --> B", "graph TD\n  A --> B\n  B --> C",
                                            unique("graph TD\n  A --> B\n  B --> C\n  C --> D")};
    UIImagePtr previous;
    for (const auto& version : versions) {
        loadBlock(*view, mermaidBlock(version, false));
        if (previous) {
            // Until the newer source is drawn, the last image stays.
            EXPECT_EQ(view->previewState().kind, Case::temporarySuccess);
            EXPECT_EQ(view->previewState().image, previous);
        }
        // The content changes only when the new drawing is in, which makes it the sign to wait
        // for; the kind is temporarySuccess both before and after.
        ASSERT_TRUE(waitUntil([&] { return view->previewState().content == code(version); })) << version;
        EXPECT_EQ(view->previewState().kind, Case::temporarySuccess);
        for (auto* button : buttons(*view)) EXPECT_FALSE(button->isEnabled());
        previous = view->previewState().image;
    }
    EXPECT_TRUE(events->events("mermaid_preview_result").empty()) << "no closing fence, no report";

    // The source is the one just drawn and the message is still streaming. The closing fence alone
    // finishes the block, which turns the image final, enables the buttons and sends the one
    // report.
    loadBlock(*view, mermaidBlock(versions.back()));
    ASSERT_TRUE(waitUntil([&] { return view->previewState().kind == Case::finalSuccess; }));
    for (auto* button : buttons(*view)) EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(events->events("mermaid_preview_result").size(), 1u);
}

TEST_F(MermaidViewTest, FailuresShowOnlyOnceTheBlockIsFinished) {
    answer->status = AppModels::MessageStatus::wip;
    const auto view = Mermaid::make(context);
    const auto broken = unique("flowchart TD\n  A --> \n  --> B ]]");
    loadBlock(*view, mermaidBlock(broken, false));
    // The failed render of a streaming block leaves the area waiting; the loading row comes after 1 s.
    ASSERT_TRUE(waitUntil(rendersDone));
    // The source may simply be half written at this point, so its failure is not shown.
    EXPECT_EQ(view->previewState().kind, Case::idle);
    // Moves the animation clock forward by hand, so the loading timer fires without a real second
    // passing.
    UIAnimationClock::advance(1.0);
    EXPECT_EQ(view->previewState().kind, Case::loading);
    EXPECT_FALSE(view->previewView().loadingView().isHidden());

    // The message stops without a closing fence: one more render, allowed to repair, and the notice.
    answer->status = AppModels::MessageStatus::finished;
    // The text is the same as before; the message's new status is what makes this a finished block
    // and brings the failure into view.
    loadBlock(*view, mermaidBlock(broken, false));
    ASSERT_TRUE(waitUntil([&] { return settled(*view); }));
    EXPECT_EQ(view->previewState().kind, Case::fail);
    EXPECT_TRUE(view->previewView().loadingView().isHidden());
    EXPECT_FALSE(view->previewView().exceptionView().isHidden());
    EXPECT_EQ(view->previewView().exceptionView().label().text(), "The diagram could not be drawn");
    for (auto* button : buttons(*view)) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_DOUBLE_EQ(button->alpha(), 0.4);
    }
    EXPECT_TRUE(events->events("mermaid_preview_result").empty())
        << "cut off by the message's end: not reported";

    // A streaming block whose image is shown keeps it when its next version fails.
    const auto other = Mermaid::make(context);
    // Moves on to message 8, still streaming, so this view's requests are not taken for those of
    // the block above.
    useMessage(8, AppModels::MessageStatus::wip);
    const auto good = unique("graph LR\n  P --> Q");
    loadBlock(*other, mermaidBlock(good, false));
    ASSERT_TRUE(waitUntil([&] { return other->previewState().kind == Case::temporarySuccess; }));
    const auto image = other->previewState().image;
    // Adding a line that cannot be parsed to a source that was just drawn gives a next version
    // that is bound to fail.
    loadBlock(*other, mermaidBlock(good + "\n  Q --> ]]", false));
    // A failure here changes nothing in the view, so only the empty pool tells that the render has
    // come back.
    ASSERT_TRUE(waitUntil(rendersDone));
    EXPECT_EQ(other->previewState().kind, Case::temporarySuccess);
    EXPECT_EQ(other->previewState().image, image);
    EXPECT_FALSE(other->hasLoadingTimer());
}

TEST_F(MermaidViewTest, AKnownDiagramShowsAtOnceWithoutAnIdleStep) {
    const auto source = unique("pie title Known\n  \"a\" : 1\n  \"b\" : 2");
    const auto first = Mermaid::make(context);
    loadBlock(*first, mermaidBlock(source));
    ASSERT_TRUE(waitUntil([&] { return settled(*first); }));
    ASSERT_EQ(first->previewState().kind, Case::finalSuccess);

    // Another message with the same source: the cache answers before anything is queued.
    useMessage(9);
    const auto second = Mermaid::make(context);
    loadBlock(*second, mermaidBlock(source));
    // There is no wait between load and this check: the cache key is made of source, theme and
    // size, not of the message, so the first view's drawing already answers.
    EXPECT_EQ(second->previewState().kind, Case::finalSuccess);
    EXPECT_EQ(second->previewState().image, first->previewState().image);
    EXPECT_FALSE(second->hasLoadingTimer());
    EXPECT_TRUE(rendersDone());
    EXPECT_EQ(events->events("mermaid_preview_result").size(), 1u) << "a hit is not reported again";
}

TEST_F(MermaidViewTest, ADarkReloadRendersAgainAndALateLightResultIsDropped) {
    const auto source = unique("stateDiagram-v2\n  [*] --> Light\n  Light --> Dark");
    const auto view = Mermaid::make(context);
    loadBlock(*view, mermaidBlock(source));
    ASSERT_TRUE(waitUntil([&] { return settled(*view); }));
    const auto light = view->previewState().image;
    // The view shows the very image object the cache holds, which lets the checks below tell a
    // light drawing from a dark one by identity.
    ASSERT_EQ(light, cachedImage(code(source), MermaidTheme::light));

    // Dark: a new request, the light image stays until the dark one is in.
    VTColorThemeStore::current().setAppColorScheme(VTColorTheme::dark);
    loadBlock(*view, mermaidBlock(source));
    EXPECT_EQ(view->previewState().image, light);
    // The view already counts as settled while it shows the light image, so the test has to wait
    // for the image itself to change.
    ASSERT_TRUE(waitUntil([&] { return view->previewState().image != light; }));
    EXPECT_EQ(view->previewState().image, cachedImage(code(source), MermaidTheme::dark));

    // A light render still under way when the view turns dark lands under the wrong theme: dropped.
    VTColorThemeStore::current().setAppColorScheme(VTColorTheme::light);
    const auto next = unique("stateDiagram-v2\n  [*] --> Late");
    const auto late = Mermaid::make(context);
    loadBlock(*late, mermaidBlock(next));
    VTColorThemeStore::current().setAppColorScheme(VTColorTheme::dark);
    // The same diagram is asked for again under the other theme while its light request is still
    // open, so two results can reach this view.
    loadBlock(*late, mermaidBlock(next));
    // Waiting until the view is settled could stop at a light result that was wrongly applied.
    // With the pool empty and the dark image cached, both results have had their chance.
    ASSERT_TRUE(waitUntil([&] { return rendersDone() && cachedImage(code(next), MermaidTheme::dark); }));
    ASSERT_EQ(late->previewState().kind, Case::finalSuccess);
    EXPECT_EQ(late->previewState().image, cachedImage(code(next), MermaidTheme::dark));
}

TEST_F(MermaidViewTest, AReusedViewDropsTheResultOfItsFormerBlock) {
    const auto former = unique("flowchart LR\n  Former --> Block");
    const auto view = Mermaid::make(context);
    loadBlock(*view, mermaidBlock(former));
    // Before its diagram is back the view is given another message's block.
    useMessage(8);
    const auto latter = unique("flowchart LR\n  Latter --> Block");
    loadBlock(*view, mermaidBlock(latter));
    // Still idle: nothing of the former block may show under the new one.
    EXPECT_EQ(view->previewState().kind, Case::idle);
    // The former block's image has to be in the cache too. Otherwise the checks below could pass
    // simply because its late result had not yet come back to the view.
    ASSERT_TRUE(waitUntil([&] { return rendersDone() && cachedImage(code(former), MermaidTheme::light); }))
        << "both were rendered";
    ASSERT_EQ(view->previewState().kind, Case::finalSuccess);
    EXPECT_EQ(view->previewState().content, code(latter));
    EXPECT_EQ(view->currentMessageId(), 8);
}

TEST_F(MermaidViewTest, TwoFragmentsOfOneMessageKeepTheirOwnDiagrams) {
    // Each fragment's document numbers its diagrams from 0: only the fragment tells them apart.
    std::vector<std::shared_ptr<Mermaid>> views;
    std::vector<std::string> sources;
    for (std::int64_t fragment : {1, 2}) {
        auto document = DocumentContext::make();
        document->fragmentId = fragment;
        views.push_back(Mermaid::make(context));
        sources.push_back(unique("flowchart TD\n  F" + std::to_string(fragment) + " --> Done"));
        loadBlock(*views.back(), mermaidBlock(sources.back()), document);
    }
    // If the fragment did not count, both requests would be for diagram 0 of one message. The
    // second would then replace the first, completion included, and the first view would wait
    // without end.
    ASSERT_TRUE(waitUntil([&] { return settled(*views[0]) && settled(*views[1]); }))
        << "one of the two never heard back";
    for (std::size_t i = 0; i < views.size(); ++i) {
        EXPECT_EQ(views[i]->previewState().kind, Case::finalSuccess);
        EXPECT_EQ(views[i]->previewState().content, code(sources[i]));
    }
}

TEST_F(MermaidViewTest, AShareImageViewRendersApartAndCountsEveryStartAndFinish) {
    const auto share = std::make_shared<RecordingShareDelegate>();
    context->shareDelegate = share;
    const auto view = Mermaid::make(context);
    EXPECT_TRUE(view->isShare());
    const auto source = unique("sequenceDiagram\n  A->>B: share");
    loadBlock(*view, mermaidBlock(source));
    // The share view asks under a session id of its own, so its tasks do not merge with those of
    // the chat showing the same message.
    EXPECT_EQ(view->currentSessionId(), "share-session-1");
    // The start is reported during load itself, before anything is drawn. Each start needs one
    // finish to match, or whoever counts them would go on waiting.
    EXPECT_EQ(share->events, (std::vector<std::string>{"start 0"}));
    ASSERT_TRUE(waitUntil([&] { return settled(*view); }));
    EXPECT_EQ(share->events, (std::vector<std::string>{"start 0", "finish 0"}));
    loadBlock(*view, mermaidBlock(source));
    EXPECT_EQ(share->events.size(), 2u) << "an unchanged reload starts nothing";

    // A hit starts and finishes at once.
    const auto again = Mermaid::make(context);
    useMessage(8);
    loadBlock(*again, mermaidBlock(source));
    // The second pair says 0 again although the message is now 8: the number is the diagram's
    // position in its document, not the message's id.
    EXPECT_EQ(share->events, (std::vector<std::string>{"start 0", "finish 0", "start 0", "finish 0"}));
    EXPECT_EQ(again->previewState().kind, Case::finalSuccess);
}

TEST_F(MermaidViewTest, CodeModeShowsTheSourceAppliesNoResultAndTheSwitchReportsTheChoice) {
    std::vector<std::pair<std::int64_t, bool>> changes;
    context->onMermaidDisplayChange = [&](std::int64_t id, bool code) { changes.emplace_back(id, code); };
    const auto source = unique("graph TD\n  Code --> Mode");
    const auto view = Mermaid::make(context);
    loadBlock(*view, mermaidBlock(source));
    EXPECT_TRUE(view->textView().isHidden());
    EXPECT_TRUE(view->copyButton().isHidden());

    // Switched to code before the diagram is back: the result is not applied.
    answer->clientStatus.codeMermaidIds.insert(0);
    loadBlock(*view, mermaidBlock(source));
    ASSERT_TRUE(waitUntil(rendersDone));
    EXPECT_TRUE(view->isCode());
    // The drawing has been made and cached by now, but the view still has its state from before
    // the switch.
    EXPECT_EQ(view->previewState().kind, Case::idle);
    EXPECT_FALSE(view->textView().isHidden());
    EXPECT_FALSE(view->copyButton().isHidden());
    EXPECT_TRUE(view->copyButton().isEnabled());
    EXPECT_TRUE(view->previewView().isHidden());
    EXPECT_EQ(view->textView().code(), source) << "shown without its last line break";
    EXPECT_EQ(view->mermaidSwitch().selectedItem(), VTSwitch::Item::right);
    EXPECT_EQ(events->events("mermaid_preview_result").size(), 1u) << "the code asks for no drawing";

    // Reports what the switch has selected and does not flip it: the right-hand item stands for
    // code, so the callback gets diagram 0 and true.
    view->changeDisplay();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], (std::pair<std::int64_t, bool>{0, true}));
    const auto tabs = events->events("mermaid_tab_change");
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(std::get<std::string>(tabs[0].properties.at("inline_mermaid_display")), "code");
    EXPECT_EQ(std::get<std::int64_t>(tabs[0].properties.at("mermaid_id")), 0);
    EXPECT_EQ(std::get<std::int64_t>(tabs[0].properties.at("chat_message_id")), answer->id);

    // Back to the preview, after the loading row's second: the diagram drawn meanwhile is shown.
    UIAnimationClock::advance(1.0);
    // Only the stored choice changes here. The reload that follows finds the drawing in the cache,
    // so the checks need no wait.
    answer->clientStatus.codeMermaidIds.clear();
    loadBlock(*view, mermaidBlock(source));
    EXPECT_FALSE(view->previewView().isHidden());
    EXPECT_EQ(view->previewState().kind, Case::finalSuccess) << "left waiting for a diagram that came";
    EXPECT_EQ(view->previewState().content, code(source));
    EXPECT_TRUE(view->previewView().loadingView().isHidden());
    EXPECT_EQ(events->events("mermaid_preview_result").size(), 1u) << "shown from the cache, not drawn again";

    // Copy waits for the end of a streamed block.
    answer->status = AppModels::MessageStatus::wip;
    answer->clientStatus.codeMermaidIds.insert(0);
    // The view is in code mode again, but with a longer source and no closing fence in a streaming
    // message, so copying would take an unfinished text.
    loadBlock(*view, mermaidBlock(source + "\n  Mode --> More", false));
    EXPECT_FALSE(view->copyButton().isEnabled());
}

TEST_F(MermaidViewTest, TheBannerAndTheDiagramArea) {
    const auto view = Mermaid::make(context);
    loadBlock(*view, mermaidBlock(unique("graph TD\n  A --> B")));
    layOut(*view, 360);
    EXPECT_DOUBLE_EQ(view->bannerView().frame().size.height, 46);
    // Measured before the drawing is back: the area has its full height from the start, so the
    // card does not grow when the image arrives. It begins at 46, where the banner ends.
    EXPECT_DOUBLE_EQ(view->previewView().frame().size.height, 368);
    EXPECT_DOUBLE_EQ(view->previewView().frame().minY(), 46);
    // Wide enough: the titled buttons, flush right.
    auto& group = view->responsiveMermaidGraphButtonGroup();
    EXPECT_FALSE(group.regularFlexView().isHidden());
    EXPECT_TRUE(group.compactFlexView().isHidden());
    EXPECT_DOUBLE_EQ(group.regularFlexView().frame().maxX(), group.bounds().size.width);

    // A narrow card falls back to the icon buttons.
    layOut(*view, 200);
    // Finishes the group's own pending layout before its choice between the two forms is read.
    group.layoutIfNeeded();
    EXPECT_TRUE(group.regularFlexView().isHidden());
    EXPECT_FALSE(group.compactFlexView().isHidden());
    EXPECT_DOUBLE_EQ(group.compactFlexView().frame().maxX(), group.bounds().size.width);

    // The image fits the area inside its insets, keeping its aspect ratio.
    ASSERT_TRUE(waitUntil([&] { return settled(*view); }));
    layOut(*view, 360);
    const auto& image = view->previewView().imageView();
    // The insets are 8 at the sides and 16 above and below: 360 - 2 * 8 = 344 wide and 368 - 2 *
    // 16 = 336 high.
    EXPECT_EQ(image.frame(), (CGRect{8, 16, 344, 336}));
    EXPECT_EQ(image.contentMode(), UIViewContentMode::scaleAspectFit);
}

TEST_F(MermaidViewTest, AKilledBrowserIsStartedAgainAndTheNextDiagramDraws) {
    // Drawing a diagram first makes sure that a browser is running and has a process id to kill.
    const auto before = Mermaid::make(context);
    loadBlock(*before, mermaidBlock(unique("graph LR\n  before --> kill")));
    ASSERT_TRUE(waitUntil([&] { return settled(*before); }));
    ASSERT_EQ(before->previewState().kind, Case::finalSuccess);

    auto& browser = WebKit::detail::Browser::shared();
    const auto pid = browser.pid();
    ASSERT_TRUE(pid);
    ::kill(*pid, SIGKILL);
    // The process gets no chance to say goodbye, so the test waits until its end has been noticed
    // before it asks for another drawing.
    ASSERT_TRUE(waitUntil([&] { return !browser.isRunning(); }, 30s));

    const auto after = Mermaid::make(context);
    const auto source = unique("graph LR\n  after --> restart");
    loadBlock(*after, mermaidBlock(source));
    ASSERT_TRUE(waitUntil([&] { return settled(*after); }));
    EXPECT_EQ(after->previewState().kind, Case::finalSuccess);
    EXPECT_EQ(after->previewState().content, code(source));
    EXPECT_TRUE(browser.isRunning());
    // A different process id shows that a new browser did the drawing.
    EXPECT_NE(browser.pid(), pid);
}

TEST_F(MermaidViewTest, AMissingBrowserFailsTheBlockInsteadOfLeavingItWaiting) {
    auto& browser = WebKit::detail::Browser::shared();
    // Shut down first, because a browser that is already running would go on answering and the
    // changed path would not come into play.
    browser.shutdown();
    Foundation::Settings::shared().set(WebKit::detail::Browser::executableSettingKey,
                                       "/nonexistent/chromium");
    const auto view = Mermaid::make(context);
    loadBlock(*view, mermaidBlock(unique("graph LR\n  no --> browser")));
    // The outcome is kept and not asserted here. A failed assertion would leave the test before
    // the setting is restored, and the tests after it would find no browser either.
    const bool ended = waitUntil([&] { return settled(*view); }, 60s);
    Foundation::Settings::shared().set(WebKit::detail::Browser::executableSettingKey, std::nullopt);
    ASSERT_TRUE(ended) << "the block waited for a browser that cannot start";
    EXPECT_EQ(view->previewState().kind, Case::fail);
    const auto reports = events->events("mermaid_preview_result");
    ASSERT_EQ(reports.size(), 1u);
    // This block has its closing fence, so its failure is reported, with 0 for success; compare
    // the block cut off by its message's end, which sends no report.
    EXPECT_EQ(std::get<std::int64_t>(reports[0].properties.at("is_success")), 0);

    // With the browser back, the next diagram draws.
    const auto next = Mermaid::make(context);
    // A new view with a new source, so the drawing can come neither from the failed attempt nor
    // from the cache.
    loadBlock(*next, mermaidBlock(unique("graph LR\n  browser --> back")));
    ASSERT_TRUE(waitUntil([&] { return settled(*next); }));
    EXPECT_EQ(next->previewState().kind, Case::finalSuccess);
}

}  // namespace MermaidViewTests
