// What the window host's own loop draws while an answer streams in: each delta's frame, and rest
// between deltas.
#include <stdlib.h>

#include "platform/host/WindowHost.hpp"
#include "platform/uikit/LayoutEngine.hpp"
#include "platform/uikit/NSLayoutManager.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ActionAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputViewModel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/SendButton.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableNodeView.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace StreamedFramesTests {

std::string delta(const std::string& text, bool first) {
    if (!first) return "data: {\"v\":\"" + text + "\"}\n\n";
    return "data: {\"p\":\"response/fragments/-1/content\",\"o\":\"APPEND\",\"v\":\"" + text + "\"}\n\n";
}

// The text of the last message shown when it is the answer.
template <class Messages>
std::string shownAnswer(const Messages& shown) {
    if (shown.empty() || shown.back()->role != AppModels::MessageRole::assistant) return std::string();
    if (shown.back()->fragments.empty()) return std::string();
    const auto response = shown.back()->fragments[0].response();
    return response ? response->content : std::string();
}

// Deltas far apart, so that a slow machine still draws each one before the next comes.
std::string slowAnswer(const std::vector<std::string>& deltas) {
    std::string events =
        "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
        "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\","
        "\"status\":\"WIP\",\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"\"}]}}}\n\n";
    for (std::size_t i = 0; i < deltas.size(); ++i) events += ": pause 2000\n" + delta(deltas[i], i == 0);
    return events + ": pause 2000\ndata: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\n"
                    "event: finish\ndata: {}\n\n";
}

// The chat screen sending a prompt whose answer comes in those deltas, in the window host's loop.
class StreamedFrames : public ChatScreenFixture {
  protected:
    // Sends the prompt and opens the host's loop (`host`); notes the screen's size and area.
    void streamInHost(const std::vector<std::string>& deltas) {
        streamAnswersInHost({{"one by one please", slowAnswer(deltas)}});
    }
    // The same with recorded answers to prompts: the one to `prompt` is sent.
    void streamAnswersInHost(const std::map<std::string, std::string>& answers,
                             const std::string& prompt = "one by one please") {
        // The host's loop runs on real time, and so do the stream's waits (the floor before its end):
        // nothing in this loop moves the fixture's stepped clock, which would poll its wait forever.
        Sse::StreamClock::shared() = Sse::StreamClock::system();
        useRecordedAnswers(answers);
        showScreen();
        send(prompt);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto opened = Render::WindowHost::open({});
        ASSERT_TRUE(opened) << opened.error();
        host = std::move(*opened);
        screenSize = UIKit::UIScreen::main().size;
        screenArea = screenSize.width * screenSize.height;
    }
    // The frames until the one that shows the answer as written; false when none does.
    bool drawUntilShown(Render::WindowHost& loop, const std::string& written) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit)
            if (loop.turn(limit) && shownAnswer(list().displayedMessages()) == written) return true;
        return false;
    }
    std::string answer() { return shownAnswer(list().displayedMessages()); }
    // The pixels the last frame drew.
    long long lastDrawnArea() const {
        long long drawn = 0;
        for (const auto& r : host->lastDrawn()) drawn += static_cast<long long>(r.width) * r.height;
        return drawn;
    }
    void TearDown() override {
        host.reset();
        ChatScreenFixture::TearDown();
    }
    std::unique_ptr<Render::WindowHost> host;
    UIKit::CGSize screenSize;
    double screenArea = 0;
};

// A delta is drawn in the frame after it came, and then the loop sleeps until the next one: nothing
// asks the screen to be drawn again with nothing new.
TEST_F(StreamedFrames, EachDeltaIsDrawnOnceAndTheLoopRestsUntilTheNext) {
    const std::vector<std::string> deltas = {"First words ", "come in ", "one by one."};
    ASSERT_NO_FATAL_FAILURE(streamInHost(deltas));
    auto& loop = *host;
    std::string written;
    for (const auto& d : deltas) {
        written += d;
        SCOPED_TRACE(written);
        ASSERT_TRUE(drawUntilShown(loop, written))
            << "the delta was never drawn; the answer shows \"" << answer() << "\"";
        EXPECT_EQ(UIKit::CADisplayLink::runningCount(), 0u) << "a display link still asks for frames";
        // Well before the next delta: no frame, the loop sleeps.
        EXPECT_FALSE(loop.turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(300)))
            << "a frame was drawn again with nothing new";
    }
}

// Between two frames that show deltas, the constraints are solved once for the delta and once for
// the rows placed around it; passes that would read the same inputs again are skipped.
TEST_F(StreamedFrames, EachDeltaSolvesTheLayoutOnlyWhereItsInputsChanged) {
    const std::vector<std::string> deltas = {"First words ", "come in ", "one by one."};
    ASSERT_NO_FATAL_FAILURE(streamInHost(deltas));
    auto& loop = *host;
    std::string written;
    for (std::size_t i = 0; i < deltas.size(); ++i) {
        written += deltas[i];
        SCOPED_TRACE(written);
        const auto solves = UIKit::LayoutEngine::solveCount();
        ASSERT_TRUE(drawUntilShown(loop, written))
            << "the delta was never drawn; the answer shows \"" << answer() << "\"";
        // The first delta also brings the answer's row in.
        if (i > 0) {
            EXPECT_LE(UIKit::LayoutEngine::solveCount() - solves, 2u);
        }
    }
}

// The text view in the window that shows a piece of text.
const UIKit::UITextView* textShowing(const UIKit::UIView& view, const std::string& piece) {
    if (const auto* text = dynamic_cast<const UIKit::UITextView*>(&view);
        text && text->text().find(piece) != std::string::npos)
        return text;
    for (const auto& sub : view.subviews())
        if (const auto* found = textShowing(*sub, piece)) return found;
    return nullptr;
}

// Once the answer's row is on the screen, the frame that shows a delta draws again only around the
// lines that grew: not the answer's whole text, nor the rows and views that hold it and grow with it.
TEST_F(StreamedFrames, EachDeltaDrawsOnlyAroundTheTextThatGrew) {
    // An opening of a few lines, then words that go on its last line and lines that wrap below it.
    std::string opening;
    for (int i = 0; i < 5; ++i) opening += "An opening sentence that takes most of a line. ";
    const std::vector<std::string> deltas = {opening, "First words ", "come in ", "one by one,",
                                             " and then a sentence long enough to wrap onto the next line."};
    ASSERT_NO_FATAL_FAILURE(streamInHost(deltas));
    auto& loop = *host;
    std::string written;
    for (std::size_t i = 0; i < deltas.size(); ++i) {
        written += deltas[i];
        SCOPED_TRACE(written);
        ASSERT_TRUE(drawUntilShown(loop, written))
            << "the delta was never drawn; the answer shows \"" << answer() << "\"";
        const long long drawn = lastDrawnArea();
        EXPECT_GT(drawn, 0) << "the frame that shows the delta drew nothing";
        // The first delta also brings the answer's row in.
        if (i == 0) continue;
        const auto* text = textShowing(*window, "An opening sentence");
        ASSERT_TRUE(text) << "no text view shows the answer";
        const auto lines = text->layoutManager().lineFragmentRects();
        ASSERT_GE(lines.size(), 3u) << "the answer is not a few lines long";
        // The line the delta went on, the one above it (for glyphs that reach up) and what wrapped
        // below, across the screen: not the whole text.
        const double lineArea = screenSize.width * lines.back().height();
        EXPECT_LT(static_cast<double>(drawn), lineArea * 5) << "the frame drew " << drawn << " pixels";
        EXPECT_LT(static_cast<double>(drawn), screenArea / 6)
            << "the frame drew " << drawn << " of " << screenArea << " pixels";
    }
}

// Once the answer reaches the bottom of the list, each delta scrolls the list with its new lines: the
// frame moves what stays in view and draws only what comes in, what grew and the bars over the list
// (what lies under them moved).
TEST_F(StreamedFrames, FramesThatScrollDrawLessThanHalfTheWindow) {
    std::string opening;
    for (int i = 0; i < 12; ++i) opening += "A line of the opening paragraph that wraps across the column. ";
    // As written, and as the stream's JSON carries them.
    std::vector<std::string> pieces = {opening}, deltas = {opening};
    for (int i = 0; i < 4; ++i) {
        pieces.push_back("\n\nParagraph " + std::to_string(i) + " brings a new line.");
        deltas.push_back("\\n\\nParagraph " + std::to_string(i) + " brings a new line.");
    }
    ASSERT_NO_FATAL_FAILURE(streamInHost(deltas));
    auto& loop = *host;
    std::string written;
    int scrolled = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        written += pieces[i];
        SCOPED_TRACE(written);
        const double before = list().contentOffset().y;
        ASSERT_TRUE(drawUntilShown(loop, written)) << "the delta was never drawn; the answer shows \"" << answer() << "\"";
        if (i == 0 || list().contentOffset().y == before) continue;
        ++scrolled;
        const long long drawn = lastDrawnArea();
        EXPECT_LT(static_cast<double>(drawn), screenArea / 2)
            << "the frame drew " << drawn << " of " << screenArea << " pixels";
    }
    EXPECT_GT(scrolled, 0) << "no delta scrolled the list";
}

// Once the answer's row is in, a delta only makes the row taller: the window's constraints (those of
// the bars, and the sticky parts of the rows that read the list's place) are not gathered again, only
// the frames that moved are given to the solver, which moves them in place rather than taking each
// one out and putting it back.
TEST_F(StreamedFrames, ADeltaThatGrowsTheLastRowGathersNoConstraintsAgain) {
    std::string opening;
    for (int i = 0; i < 3; ++i) opening += "An opening sentence that takes most of a line. ";
    // As written, and as the stream's JSON carries them.
    std::vector<std::string> pieces = {opening, "First words ", "come in."}, deltas = pieces;
    for (int i = 0; i < 3; ++i) {
        pieces.push_back("\n\nParagraph " + std::to_string(i) + " brings a new line.");
        deltas.push_back("\\n\\nParagraph " + std::to_string(i) + " brings a new line.");
    }
    ASSERT_NO_FATAL_FAILURE(streamInHost(deltas));
    auto& loop = *host;
    std::string written;
    std::uint64_t moved = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        written += pieces[i];
        SCOPED_TRACE(written);
        const auto solves = UIKit::LayoutEngine::solveCount();
        const auto movedBefore = UIKit::LayoutEngine::movedSolveCount();
        const auto rebuilt = Layout::Solver::rebuiltConstraintCount();
        ASSERT_TRUE(drawUntilShown(loop, written))
            << "the delta was never drawn; the answer shows \"" << answer() << "\"";
        // The first delta also brings the answer's row in.
        if (i == 0) continue;
        EXPECT_EQ(UIKit::LayoutEngine::solveCount() - solves, 0u)
            << "the window's constraints were gathered again";
        EXPECT_EQ(Layout::Solver::rebuiltConstraintCount() - rebuilt, 0u)
            << "the solver took moved frames out and put them back";
        moved += UIKit::LayoutEngine::movedSolveCount() - movedBefore;
    }
    EXPECT_GT(moved, 0u) << "the grown row never reached the solver";
}

// The answer's first words come in a frame that reads no font: the fonts an answer's text is set in
// are read while the answer waits for its words (this program has shown no answer before).
TEST_F(StreamedFrames, TheFirstWordsFrameReadsNoFonts) {
    const std::vector<std::string> deltas = {"First words ", "come in."};
    ASSERT_NO_FATAL_FAILURE(streamInHost(deltas));
    auto& loop = *host;
    // Up to the answer waiting for its words, its row shown.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (list().displayedMessages().empty() ||
           list().displayedMessages().back()->role != AppModels::MessageRole::assistant) {
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the answer's row never came";
        loop.turn(limit);
    }
    while (loop.turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(300))) {
    }
    ASSERT_EQ(answer(), "");
    const auto measured = UIKit::UIFont::fontsMeasured();
    ASSERT_TRUE(drawUntilShown(loop, deltas[0])) << "the first words were never drawn";
    EXPECT_EQ(UIKit::UIFont::fontsMeasured() - measured, 0u) << "the first words' frame read fonts";
}

// The frame that shows the answer's end still shows stop, and does no more for it: the button turns back
// into send on the next frame, where a tap sends what was typed.
TEST_F(StreamedFrames, StopTurnsBackIntoSendOnTheFrameAfterTheAnswersEnd) {
    std::string events = slowAnswer({"The whole answer."});
    // The service closes the stream a while after it says the answer is finished.
    const auto close = events.find("event: finish");
    ASSERT_NE(close, std::string::npos);
    events.insert(close, ": pause 1000\n");
    ASSERT_NO_FATAL_FAILURE(streamAnswersInHost({{"one by one please", events},
                                                 {"and then", slowAnswer({"More."})}}));
    auto& loop = *host;
    const auto& state = composer().inputViewModel()->sendButtonState;
    const auto& button = *composer().actionAreaView()->primaryButtons().send;
    const auto settled = [&] {
        const auto shown = list().displayedMessages();
        return !shown.empty() && shown.back()->role == AppModels::MessageRole::assistant &&
               shown.back()->status != AppModels::MessageStatus::wip;
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!settled()) {
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the answer never ended";
        loop.turn(limit);
    }
    ASSERT_EQ(answer(), "The whole answer.");
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanStop>(state.wrappedValue()))
        << "the frame that shows the answer's end turned stop back";
    EXPECT_EQ(button.accessibilityLabel, Foundation::localizedString("stop"));
    ASSERT_TRUE(loop.turn(limit)) << "no frame came after the answer's end";
    EXPECT_FALSE(std::holds_alternative<InputViewModel::CanStop>(state.wrappedValue()));
    EXPECT_EQ(button.accessibilityLabel, Foundation::localizedString("send"));

    type("and then");
    ASSERT_TRUE(std::holds_alternative<InputViewModel::CanSend>(state.wrappedValue()));
    ASSERT_TRUE(tap(*button.sendButton));
    ASSERT_TRUE(runFrames([&] {
        const auto shown = list().displayedMessages();
        return shown.size() >= 4 && shown[2]->role == AppModels::MessageRole::user;
    })) << "the tap after the answer's end sent nothing";
}

// A table streamed while the host's loop draws: up to the frame that shows it whole, its cells show
// texts the shaping workers set, and drawing them takes none of the workers' locks, behind which a
// frame would wait for the text a worker is setting.
TEST_F(StreamedFrames, TextsTheWorkersSetAreDrawnWithoutTheirLocks) {
    std::string table;
    for (int c = 0; c < 12; ++c) table += "| column " + std::to_string(c) + " ";
    table += "|\n";
    for (int c = 0; c < 12; ++c) table += "|---";
    table += "|\n";
    for (int r = 0; r < 120; ++r) {
        for (int c = 0; c < 12; ++c) table += "| r" + std::to_string(r) + "c" + std::to_string(c) + " ";
        table += "|\n";
    }
    const std::string written = "The table:\n\n" + table + "\nThat is the end.";
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < written.size(); at += 4096) pieces.push_back(written.substr(at, 4096));
    const std::size_t taken = UIKit::NSLayoutManager::workersLocksTaken();
    const std::size_t drawnOfWorkers = UIKit::NSLayoutManager::linesDrawnOfWorkers();
    ASSERT_NO_FATAL_FAILURE(streamAnswersInHost({{"a long table please", piecedAnswer(pieces)}}, "a long table please"));
    auto& loop = *host;
    ASSERT_TRUE(drawUntilShown(loop, written)) << "the table was never drawn whole";
    EXPECT_GT(UIKit::NSLayoutManager::linesDrawnOfWorkers() - drawnOfWorkers, 0u)
        << "no text the workers set was drawn";
    EXPECT_EQ(UIKit::NSLayoutManager::workersLocksTaken() - taken, 0u)
        << "the main thread took the workers' locks to draw";
}

// A table too long for a view a row, streamed in a few appends: once the answer has settled and the
// table is shown, the loop draws what is left to make of it and then sleeps. Nothing keeps asking
// for frames that look like the last.
TEST_F(StreamedFrames, OnceAStreamedTableIsShownTheLoopRests) {
    constexpr int rows = 120, columns = 12;
    std::string table = "A table:\n\n";
    for (int r = 0; r <= rows + 1; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::string cell = "r" + std::to_string(r) + "c" + std::to_string(c);
            table += "| " + (r == 1 ? std::string("---") : cell) + " ";
        }
        table += "|\n";
    }
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < table.size(); at += 2048) pieces.push_back(table.substr(at, 2048));
    ASSERT_NO_FATAL_FAILURE(streamAnswersInHost({{"one by one please", piecedAnswer(pieces)}}));
    auto& loop = *host;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!answerSettled() || answer() != table) {
        ASSERT_LT(std::chrono::steady_clock::now(), limit)
            << "the answer never settled: settled " << answerSettled() << ", " << answer().size() << " of "
            << table.size() << " bytes shown";
        loop.turn(limit);
    }
    const auto tables = shownViews<TableNodeView<ResponseMarkdownAdapter>>();
    ASSERT_EQ(tables.size(), 1u) << "the answer shows no table";
    // Frames while the table is still being made are its own; after the last of them, the loop comes
    // to rest within a few.
    int frames = 0, sinceMade = 0;
    while (frames < 2000 && loop.turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(300))) {
        ++frames;
        ++sinceMade;
        if (UIKit::CADisplayLink::runningCount() > 0) sinceMade = 0;
    }
    EXPECT_EQ(tables.front()->inner().rowCount(), static_cast<std::size_t>(rows + 1));
    EXPECT_EQ(UIKit::CADisplayLink::runningCount(), 0u) << "a display link still asks for frames";
    EXPECT_LE(sinceMade, 3) << frames << " frames after the answer settled, " << sinceMade
                            << " of them with no display link running";
}

}  // namespace StreamedFramesTests
