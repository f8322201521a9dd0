#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/webkit/detail/Browser.hpp"
#include "platform/webkit/detail/ChromiumProcess.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCell.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCollectionView.hpp"
#include "src/Pages/Session/SessionList/SessionListViewController.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopBarUIKitView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MermaidView.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"
#include "tests/Mermaid/MermaidTestSupport.hpp"

// The real fork, with a count of its calls on the main thread and on the others.
std::atomic<int> mainThreadForks{0};
std::atomic<int> otherThreadForks{0};
extern "C" pid_t fork() noexcept {
    using Real = pid_t (*)();
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fork"));
    ++(::gettid() == ::getpid() ? mainThreadForks : otherThreadForks);
    return real();
}

namespace DiagramBrowserStartTests {

using Diagram = MermaidView<ResponseMarkdownAdapter>;
using Case = MermaidPreviewState::Case;

// The chat screen of an app whose diagram browser is not running yet (it is there to start: the
// fixture has seen it answer once, and ended it).
class DiagramBrowserStart : public ChatScreenFixture {
  protected:
    void SetUp() override {
        ChatScreenFixture::SetUp();
        ASSERT_TRUE(MermaidTest::browserStarts());
        browser().shutdown();
        showScreen();
    }
    void TearDown() override {
        if (completions) completions->setHold(nullptr);
        ChatScreenFixture::TearDown();
    }

    static WebKit::detail::Browser& browser() { return WebKit::detail::Browser::shared(); }

    // The prompt is answered by its pieces, 30 ms apart; the piece that starts with `heldPiece` and
    // those after it wait until release().
    void answerHeld(const std::string& prompt, const std::vector<std::string>& pieces,
                    const std::string& heldPiece) {
        useRecordedAnswer(prompt, piecedAnswer(pieces));
        if (heldPiece.empty()) return;
        const auto held = boost::json::serialize(boost::json::value(heldPiece));
        const auto marker = held.substr(0, held.size() - 1);  // the piece's start, as the event spells it
        completions->setHold([released = released_, marker](std::string_view bytes) {
            return !released->load() && bytes.find(marker) != std::string_view::npos;
        });
    }
    void release() { released_->store(true); }

    // The answer's text on screen so far.
    std::string shownAnswer() const {
        const auto shown = list().displayedMessages();
        if (shown.empty() || shown.back()->role != AppModels::MessageRole::assistant) return {};
        std::string text;
        for (const auto& fragment : shown.back()->fragments)
            if (const auto response = fragment.response()) text += response->content;
        return text;
    }

    std::shared_ptr<Diagram> shownDiagram() const {
        window->layoutIfNeeded();
        const auto views = shownViews<Diagram>();
        return views.empty() ? nullptr : views.back();
    }

    // A conversation of the account with these messages, prompt and answer in turn, opened from the
    // sidebar's list.
    void openConversation(const std::string& title, const std::vector<std::string>& answers) {
        const auto id = conversations->addSession(title);
        for (std::size_t i = 0; i < answers.size(); ++i) {
            conversations->addMessage(id, "USER", "question " + std::to_string(i + 1));
            conversations->addMessage(id, "ASSISTANT", answers[i]);
        }
        // The list was loaded at sign-in, before the conversation existed: it is refreshed as a pull
        // refreshes it.
        Concurrency::spawnOnMainActor([manager = context->sessionManager]() -> Concurrency::Task<void> {
            co_await manager->refreshSessions(false);
        });
        ASSERT_TRUE(runFrames([&] {
            for (const auto& s : context->sessionManager->sourcedSessionList().data)
                if (s->id == id) return true;
            return false;
        }));
        const auto bar = std::dynamic_pointer_cast<SessionMessageTopBarUIKitView>(page().topBarView());
        ASSERT_TRUE(bar);
        ASSERT_TRUE(tap(*bar->leftButton())) << "the sidebar button is covered";
        settle(std::chrono::milliseconds(600));
        std::shared_ptr<SessionListCell> row;
        for (const auto& cell : screen->side()->collectionView()->visibleCells())
            if (const auto r = std::dynamic_pointer_cast<SessionListCell>(cell);
                r && r->titleLabel()->text() == title)
                row = r;
        ASSERT_TRUE(row) << "the conversation has no row";
        ASSERT_TRUE(tap(*row)) << "something covers the row";
        ASSERT_TRUE(runFrames([&] { return list().displayedMessages().size() == 2 * answers.size(); }));
    }

    std::shared_ptr<std::atomic<bool>> released_ = std::make_shared<std::atomic<bool>>(false);
};

// Long enough that a few of them fill the screen.
std::string longAnswer(int n) {
    std::string text;
    for (int p = 1; p <= 6; ++p)
        text += "Answer " + std::to_string(n) + ", paragraph " + std::to_string(p) +
                " walks through one more step of the plan, with enough words to wrap over several lines.\n\n";
    return text;
}

// The opening fence of a diagram starts the browser and its page while the rest of the block is still
// to come: the time they take is spent while the diagram streams, not after it.
TEST_F(DiagramBrowserStart, TheOpeningFenceOfADiagramStartsTheBrowserBeforeTheBlockEnds) {
    answerHeld("draw it",
               {"Here is the plan.\n\n", "```mermaid\n",
                "flowchart TD\n  A[Open] --> B[Close]\n```\n\nDone."},
               "flowchart TD");
    send("draw it");
    ASSERT_TRUE(runFrames([&] { return shownAnswer().ends_with("```mermaid\n"); }));
    EXPECT_TRUE(runFrames([&] { return browser().isRunning(); }, std::chrono::seconds(30)))
        << "the browser waited for more of the diagram than its opening fence";
    release();
    ASSERT_TRUE(runFrames([&] {
        const auto view = shownDiagram();
        return answerSettled() && view && view->previewState().kind == Case::finalSuccess;
    }));
}

// A conversation opened with a diagram in its history starts the browser as it loads, though the
// diagram is far above what the screen shows; one without a diagram (a code block of another
// language, the word in its text) starts none.
TEST_F(DiagramBrowserStart, AHistoryHoldingADiagramStartsTheBrowserAsItLoads) {
    struct Row {
        const char* name;
        std::string first;
        bool starts;
    };
    const Row rows[] = {
        {"None", "A mermaid sketch in code:\n\n```python\nprint('mermaid')\n```\n", false},
        {"Diagram", "The plan:\n\n```mermaid\nflowchart TD\n  A[Open] --> B[Close]\n```\n", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        browser().shutdown();
        std::vector<std::string> answers{row.first};
        for (int i = 2; i <= 8; ++i) answers.push_back(longAnswer(i));
        openConversation(row.name, answers);
        ASSERT_FALSE(shownDiagram()) << "the first answer is on screen";
        if (row.starts) {
            EXPECT_TRUE(runFrames([&] { return browser().isRunning(); }, std::chrono::seconds(30)))
                << "the browser waited for the diagram to be scrolled into view";
        } else {
            settle(std::chrono::milliseconds(600));
            EXPECT_FALSE(browser().isRunning());
        }
    }
}

// The answer's diagram is drawn by the headless-only program, where its package puts it: the desktop
// browser builds a window, a toolbar and a profile's services before it takes the page.
TEST_F(DiagramBrowserStart, ADiagramIsDrawnByTheHeadlessOnlyProgram) {
    const std::string shell = WebKit::detail::Browser::packagedExecutables[0];
    if (!WebKit::detail::ChromiumProcess::resolveExecutable(shell))
        GTEST_SKIP() << "the headless-only program is not installed";
    answerHeld("draw it",
               {"Here is the plan.\n\n", "```mermaid\nflowchart TD\n  A[Open] --> B[Close]\n```\n"}, "");
    send("draw it");
    ASSERT_TRUE(runFrames([&] {
        const auto view = shownDiagram();
        return answerSettled() && view && view->previewState().kind == Case::finalSuccess;
    }));
    const auto pid = browser().pid();
    ASSERT_TRUE(pid);
    std::ifstream in("/proc/" + std::to_string(*pid) + "/cmdline", std::ios::binary);
    std::string program;
    std::getline(in, program, '\0');
    EXPECT_EQ(program, shell);
}

// An answer without a diagram starts no browser, while it streams or after.
TEST_F(DiagramBrowserStart, AnAnswerWithoutADiagramStartsNoBrowser) {
    answerHeld("no drawing",
               {"A mermaid is a sea creature.\n\n", "```python\n", "print('mermaid')\n```\n\nDone."}, "");
    ASSERT_TRUE(sendAndWait("no drawing"));
    settle(std::chrono::milliseconds(600));
    EXPECT_FALSE(browser().isRunning());
}

// Run as root, the browser runs as an unprivileged user, and whether that user may make user
// namespaces is asked once, with a fork of the whole app: not in a turn of the main thread, where the
// copy of its page tables would hold the screen still.
using DiagramBrowserFirstStart = ChatScreenFixture;
TEST_F(DiagramBrowserFirstStart, TheFirstStartOfTheBrowserForksTheAppOffTheMainThread) {
    if (::geteuid() != 0 || !WebKit::detail::ChromiumProcess::resolveExecutable("setpriv"))
        GTEST_SKIP() << "the browser keeps the program's user: nothing is asked";
    showScreen();
    useRecordedAnswer("draw it", piecedAnswer({"Here is the plan.\n\n", "```mermaid\n",
                                                "flowchart TD\n  A[Open] --> B[Close]\n```\n"}));
    const int onMain = mainThreadForks, elsewhere = otherThreadForks;
    send("draw it");
    ASSERT_TRUE(runFrames([] { return WebKit::detail::Browser::shared().isRunning(); }))
        << "the diagram started no browser";
    EXPECT_EQ(mainThreadForks - onMain, 0) << "the main thread forked to start the browser";
    EXPECT_EQ(otherThreadForks - elsewhere, 1) << "the user's namespaces were not asked about once";
}

}  // namespace DiagramBrowserStartTests
