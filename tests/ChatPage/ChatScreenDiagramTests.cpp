#include <dlfcn.h>
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/host/HostInput.hpp"
#include "platform/host/PresentedLayout.hpp"
#include "platform/render/Snapshot.hpp"
#include "src/Mermaid/MermaidService.hpp"
#include "src/Mermaid/MermaidTaskPool.hpp"
#include "src/Views/MermaidViewer/MermaidViewerViewController.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MermaidView.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"
#include "tests/Mermaid/MermaidTestSupport.hpp"
#include "tests/support/HostEvents.hpp"

namespace {

using Diagram = MermaidView<ResponseMarkdownAdapter>;
using Case = MermaidPreviewState::Case;

// A closed diagram block and the blank line after it.
std::string fenced(const std::string& source) {
    return "```mermaid\n" + source + "\n```\n\n";
}

// A flowchart of `steps` boxes in a column, every few joined back: big enough that the browser takes
// a good while over it.
std::string longFlowchart(int steps) {
    std::string source = "flowchart TD\n";
    for (int i = 0; i < steps; ++i)
        source += "  S" + std::to_string(i) + "[Step " + std::to_string(i) + "] --> S" +
                  std::to_string(i + 1) + "\n" +
                  (i % 4 == 3 ? "  S" + std::to_string(i) + " --> S" + std::to_string(i - 3) + "\n" : "");
    return source;
}

// The chat screen with answers that draw diagrams, rendered by the headless browser.
class ChatScreenDiagrams : public ChatScreenFixture {
  protected:
    void SetUp() override {
        ChatScreenFixture::SetUp();
        ASSERT_TRUE(MermaidTest::browserStarts());
        showScreen();
    }

    // Each prompt is answered by its pieces of text, sent apart (`pauseMs` between them) so that the
    // app draws the answer as it grows.
    void useAnswers(const std::map<std::string, std::vector<std::string>>& answers, int pauseMs = 30) {
        std::map<std::string, std::string> events;
        for (const auto& [prompt, pieces] : answers) events[prompt] = piecedAnswer(pieces, pauseMs);
        useRecordedAnswers(events);
    }

    // The diagram view on screen that shows the block `mermaidId` of the last answer.
    std::shared_ptr<Diagram> diagramOfLastAnswer(std::int64_t mermaidId) const {
        const auto answer = list().displayedMessages().back();
        for (const auto& view : shownViews<Diagram>())
            if (view->currentMessageId() == answer->id && view->currentMermaidId() == mermaidId) return view;
        return nullptr;
    }

    // Every diagram that was asked for has come back, and the view of the block is settled.
    bool diagramSettled(std::int64_t mermaidId) {
        window->layoutIfNeeded();
        const auto view = diagramOfLastAnswer(mermaidId);
        if (!view || !MermaidService::shared().taskPool->tasks().empty()) return false;
        const auto kind = view->previewState().kind;
        return kind == Case::finalSuccess || kind == Case::fail || kind == Case::empty;
    }

    // Every diagram that was asked for has come back, and the view of the block shows something.
    bool diagramsBack(std::int64_t mermaidId) {
        window->layoutIfNeeded();
        const auto view = diagramOfLastAnswer(mermaidId);
        if (!view || !MermaidService::shared().taskPool->tasks().empty()) return false;
        const auto kind = view->previewState().kind;
        return kind != Case::idle && kind != Case::loading;
    }

    std::shared_ptr<MermaidViewerViewController> shownViewer() const {
        return std::dynamic_pointer_cast<MermaidViewerViewController>(navigation->topViewController());
    }
};

// Pixels that differ between two pictures of one size, by more than a rounding step.
int differingPixels(const UIKit::UIImage& a, const UIKit::UIImage& b) {
    int differing = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x) {
            const auto p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue) +
                    std::abs(p.alpha - q.alpha) >
                0.05)
                ++differing;
        }
    return differing;
}

}  // namespace

// The second answer draws a diagram the first one drew already: its finished block comes from the
// cache at once, while the browser is still drawing an older, shorter version of it. That late
// drawing must not take the place of the finished one.
TEST_F(ChatScreenDiagrams, ADiagramAnAnswerDrewBeforeEndsDrawnWholeInTheNextAnswer) {
    const std::string diagram = longFlowchart(24);
    const std::string shorter = diagram.substr(0, diagram.rfind("  S"));
    useAnswers({{"draw the plan", {"The plan:\n\n" + fenced(diagram) + "Done."}},
                {"once more",
                 {"Again:\n\n```mermaid\n" + shorter, diagram.substr(shorter.size()) + "\n```\n\nDone."}}});

    ASSERT_TRUE(sendAndWait("draw the plan"));
    ASSERT_TRUE(runFrames([&] { return diagramSettled(0); }));
    ASSERT_EQ(diagramOfLastAnswer(0)->previewState().kind, Case::finalSuccess);

    ASSERT_TRUE(sendAndWait("once more"));
    ASSERT_TRUE(runFrames([&] { return diagramsBack(0); }));
    const auto view = diagramOfLastAnswer(0);
    EXPECT_EQ(view->previewState().kind, Case::finalSuccess);
    EXPECT_EQ(view->previewState().content, diagram + "\n") << "an older version of the block is shown";
    for (auto* button :
         {&view->saveButton(), &view->saveIconButton(), &view->previewButton(), &view->previewIconButton()})
        EXPECT_TRUE(button->isEnabled());

    // A tap on the drawing opens it full screen.
    ASSERT_TRUE(tap(view->previewView())) << "the diagram is covered";
    settle();
    ASSERT_TRUE(shownViewer());
    EXPECT_EQ(shownViewer()->messageId(), list().displayedMessages().back()->id);
}

// A diagram shows its picture, its source hidden: the frames that take the answer in open no code
// highlighter, which would colour nothing there.
TEST_F(ChatScreenDiagrams, ADiagramsHiddenSourceOpensNoHighlighter) {
    const auto highlighterMapped = [] {
        void* library = ::dlopen("libvt_highlight_engine.so", RTLD_NOW | RTLD_NOLOAD);
        if (library) ::dlclose(library);
        return library != nullptr;
    };
    ASSERT_FALSE(highlighterMapped());
    useAnswers({{"draw the plan", {"The plan:\n\n", fenced(longFlowchart(6)), "Done."}}});
    ASSERT_TRUE(sendAndWait("draw the plan"));
    ASSERT_TRUE(runFrames([&] { return diagramSettled(0); }));
    ASSERT_FALSE(diagramOfLastAnswer(0)->isCode());
    EXPECT_FALSE(highlighterMapped()) << "a highlighter is opened for a source no one sees";
}

namespace {

// The view scrolled to 200 points below the list's top, clear of the top bar.
void bringIntoView(MessageListView& list, UIKit::UIView& view) {
    const auto rect = view.convertRectTo(view.bounds(), &list);
    list.setContentOffset({list.contentOffset().x, rect.minY() - 200}, false);
    list.layoutIfNeeded();
}

}  // namespace

// A diagram with settings and links of its own (a looser security level, taps that lead away or
// run script) is drawn exactly like the same diagram without them, in the card and full screen:
// none of its boxes is cut or moved.
TEST_F(ChatScreenDiagrams, ADiagramsOwnSettingsAndLinksChangeNothingOfItsDrawing) {
    const std::string plain = "flowchart TD\n  A[Open] --> B[Read]\n  B --> C[Close]";
    const std::string hostile = "%%{init: {\"securityLevel\": \"loose\"}}%%\n" + plain +
                                "\n  click A href \"javascript:alert(1)\"\n  click B call alert(2)\n"
                                "  click C href \"http://127.0.0.1:9/\" _blank";
    useAnswers({{"two diagrams", {fenced(hostile) + "And without links:\n\n" + fenced(plain) + "Done."}}});
    ASSERT_TRUE(sendAndWait("two diagrams"));
    ASSERT_TRUE(runFrames([&] { return diagramSettled(0) && diagramSettled(1); }));
    const auto withLinks = diagramOfLastAnswer(0), without = diagramOfLastAnswer(1);
    ASSERT_EQ(withLinks->previewState().kind, Case::finalSuccess);
    ASSERT_EQ(without->previewState().kind, Case::finalSuccess);
    const auto& a = *withLinks->previewState().image;
    const auto& b = *without->previewState().image;
    ASSERT_EQ(a.pixelWidth(), b.pixelWidth());
    ASSERT_EQ(a.pixelHeight(), b.pixelHeight());
    EXPECT_EQ(differingPixels(a, b), 0) << "the card draws the diagram with links differently";

    // Full screen, through a tap on each card and the viewer's close button.
    std::vector<std::shared_ptr<const UIKit::UIImage>> shots;
    for (const auto& card : {withLinks, without}) {
        bringIntoView(list(), card->previewView());
        ASSERT_TRUE(tap(card->previewView())) << "the diagram is covered";
        ASSERT_TRUE(runFrames([&] {
            const auto viewer = shownViewer();
            if (!viewer) return false;
            auto& web = viewer->mermaidViewerView().mermaidWebviewWrapperView().webView();
            return !viewer->isLoading && viewer->mermaidViewerView().displayedMermaid() &&
                   !web.isUpdatingDisplay() && web.layer()->contents != nullptr;
        }));
        settle(std::chrono::milliseconds(400));
        const auto viewer = shownViewer();
        shots.push_back(Render::Snapshot::ofView(*viewer->view(), 1));
        MermaidTest::writeSnapshot(
            card == withLinks ? "chat-viewer-diagram-with-links" : "chat-viewer-diagram", *shots.back());
        ASSERT_TRUE(tap(viewer->mermaidViewerView().closeButton()));
        ASSERT_TRUE(runFrames([&] { return !shownViewer(); }));
        settle();
    }
    ASSERT_EQ(shots[0]->pixelWidth(), shots[1]->pixelWidth());
    EXPECT_EQ(differingPixels(*shots[0], *shots[1]), 0)
        << "the viewer draws the diagram with links differently";
}

// The wheel scrolls the conversation wherever the pointer is over it, a diagram's picture and its
// banner included, also when turns come faster than frames are drawn: each moves the list that the
// shown frame had under the pointer, though the previous turn has moved its content already.
TEST_F(ChatScreenDiagrams, TheWheelScrollsTheListOverADiagram) {
    std::string text;
    for (int i = 1; i <= 8; ++i)
        text += "Paragraph " + std::to_string(i) + " has enough words to wrap over two lines here.\n\n";
    useAnswers({{"a long answer", {text + fenced("flowchart LR\n  A[Ask] --> B[Answer]") + text}}});
    ASSERT_TRUE(sendAndWait("a long answer"));
    ASSERT_TRUE(runFrames([&] { return diagramSettled(0); }));
    const auto card = diagramOfLastAnswer(0);
    struct Spot {
        const char* name;
        UIKit::UIView* view;
    };
    for (const Spot& spot : {Spot{"picture", &card->previewView()}, Spot{"banner", &card->bannerView()},
                             Spot{"switch", &card->mermaidSwitch()}}) {
        SCOPED_TRACE(spot.name);
        bringIntoView(list(), *card);
        settle();
        const auto before = list().contentOffset().y;
        const auto at =
            spot.view->convertPointTo({spot.view->bounds().midX(), spot.view->bounds().midY()}, nullptr);
        // The frame on screen, as the window host records it once drawn.
        Render::detail::PresentedLayout shown;
        shown.record({window.get()});
        const auto asShown = [&](std::size_t, UIKit::CGPoint point, const UIKit::UIView* wheeled) {
            return wheeled ? shown.showedUnder(*wheeled, point) : shown.sameUnder({window.get()}, point);
        };
        VtTest::HostEvent move;
        move.kind = VtTest::HostEvent::Kind::mouseMove;
        move.x = at.x;
        move.y = at.y;
        VtTest::HostEvent wheel;
        wheel.kind = VtTest::HostEvent::Kind::wheel;
        wheel.y = -1;  // one notch toward the end of the conversation
        Render::detail::HostInput input{1};
        input.deliver({move, wheel}, {window.get()}, touchTime += 1, asShown);
        list().layoutIfNeeded();
        // The next notch, aimed at the same frame.
        input.deliver({wheel}, {window.get()}, touchTime += 0.01, asShown);
        settle();
        EXPECT_EQ(list().contentOffset().y, before + 80) << "a notch was lost";
    }
}
