// What one frame of an answer being written allocates on the main thread, on the app's road: the
// frame's chunks (a few APPEND patches of the text being written) go through the stream's dispatcher,
// its transaction is committed, and the message list showing the conversation is laid out. A copy of
// the whole text in a frame would be a block the size of the text; what a frame allocates must follow
// what the frame adds, not how long the text already is.
#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "platform/highlight/SyntaxHighlighter.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/NSLayoutManager.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/BlockCodeNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TextIntake.hpp"
#include "tests/Pages/MessageList/WideTable.hpp"
#include "tests/Pages/MessageList/LiveAnswerCopies/AllocationCount.hpp"
#include "tests/VTMarkdownUtils/AnswerFixtures.hpp"
#include "tools/sse-replay/StreamReplay.hpp"

namespace LiveAnswerCopyTests {

namespace {

// Headings, lists, quotes, tables, code and math, repeated to at least `bytes` bytes, then the start of
// the paragraph that the frames write on.
std::string textOf(std::size_t bytes) {
    const std::string cycle =
        answerFixture("answer-sorting.md") + "\n" + answerFixture("answer-report.md") + "\n";
    if (cycle.size() < 1000) std::abort();  // the fixtures are missing
    std::string text;
    while (text.size() < bytes) text += cycle;
    return text + "\nThe last paragraph grows";
}

std::string json(const std::string& text) {
    return boost::json::serialize(boost::json::value(text));
}

std::string event(const std::string& data) {
    return "data: " + data + "\n\n";
}

// The code blocks shown under a view, front to back.
using CodeBlock = BlockCodeNodeView<ResponseMarkdownAdapter>;

void codeBlocksIn(const UIKit::UIView& view, std::vector<CodeBlock*>& found) {
    for (const auto& sub : view.subviews()) {
        if (auto* code = dynamic_cast<CodeBlock*>(sub.get())) found.push_back(code);
        codeBlocksIn(*sub, found);
    }
}

using WideTables::Table;
using WideTables::tableIn;

// A table of `rows` rows of 12 cells under its head, after a line of text.
std::string wideTable(int rows) {
    return "The table:\n\n" + WideTables::wideTable(rows);
}

std::size_t median(std::vector<std::size_t> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the fragment being written is.
struct Written {
    const char* name;
    const char* type;  // the fragment's wire type
    bool reasoning;
};

struct FrameCost {
    std::size_t textBytes = 0;
    // Medians over the frames measured.
    std::size_t bytes = 0;
    std::size_t largeBytes = 0;
};

class LiveAnswerCopies : public ::testing::Test {
  protected:
    void SetUp() override {
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
        Concurrency::MainActor::setManualTime(true);
    }
    void TearDown() override {
        Concurrency::MainActor::setManualTime(false);
        UIKit::UIScreen::main().reset();
    }

    // The replayed conversation in a phone-sized list, laid out once.
    struct ShownList {
        std::shared_ptr<MessageListViewModel> model;
        decltype(MessageListView::make(nullptr)) list;
    };
    static ShownList showList(const SseReplay::StreamReplay& replay) {
        auto model = std::make_shared<MessageListViewModel>();
        model->setCurrentSession(replay.round.session);
        auto list = MessageListView::make(model);
        list->setFrame({0, 0, 393, 760});
        list->layoutIfNeeded();
        return {std::move(model), std::move(list)};
    }

    // A conversation whose answer starts with `bytes` of text in the fragment being written, shown in a
    // phone-sized list; then frames of four patches of about 20 characters each. Frames after the first
    // few are measured: blocks of at least `largeBlock` bytes are counted apart.
    FrameCost framesAt(const Written& written, std::size_t bytes, std::size_t largeBlock) {
        SseReplay::StreamReplay replay(SseReplay::LocalRound::make("Write at length", "s-copies"));
        auto [model, list] = showList(replay);

        const std::string text = textOf(bytes);
        replay.feed(
            event(R"({"v":{"response":{"message_id":12,"parent_id":11,"role":"ASSISTANT","status":"WIP",)"
                  R"("quasi_status":"WIP","thinking_enabled":)" +
                  std::string(written.reasoning ? "true" : "false") + R"(,"fragments":[{"id":1,"type":")" +
                  written.type + R"(","content":)" + json(text) + "}]}}}"));
        list->layoutIfNeeded();

        std::string frame = event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":" and grows"})");
        for (int i = 0; i < 3; ++i) frame += event(R"({"v":", word by word, as it"})");
        std::vector<std::size_t> all, large;
        for (int i = 0; i < 16; ++i) {
            const auto tally = AllocationCount::during(largeBlock, [&] {
                replay.feed(frame);
                list->layoutIfNeeded();
            });
            if (i < 4) continue;  // the first frames parse and lay out the text before them
            all.push_back(tally.bytes);
            large.push_back(tally.largeBytes);
        }
        const auto& answer = *replay.dispatcher->agent();
        EXPECT_EQ(answer.id, 12) << written.name;
        const auto& fragment = answer.fragments.at(0);
        const auto& content = written.reasoning ? fragment.think()->content : fragment.response()->content;
        EXPECT_EQ(content.size(), text.size() + 16 * (10 + 3 * 21))
            << written.name << ": every patch arrived";
        return {text.size(), median(all), median(large)};
    }

    // The bytes of a frame (median) that adds a line to an answer holding a code block of `lines` lines.
    std::size_t codeFrameAt(int lines) {
        SseReplay::StreamReplay replay(SseReplay::LocalRound::make("Write code", "s-code"));
        auto [model, list] = showList(replay);

        std::string text = "The code:\n\n```cpp\n";
        for (int i = 0; i < lines; ++i) text += "int line" + std::to_string(i) + " = " + std::to_string(i) + " * 2;\n";
        replay.feed(
            event(R"({"v":{"response":{"message_id":12,"parent_id":11,"role":"ASSISTANT","status":"WIP",)"
                  R"("quasi_status":"WIP","thinking_enabled":false,"fragments":[{"id":1,"type":"RESPONSE",)"
                  R"("content":)" + json(text) + "}]}}}"));
        list->layoutIfNeeded();
        const std::string frame =
            event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":"int more = 1;\n"})");
        std::vector<std::size_t> all;
        for (int i = 0; i < 9; ++i) {
            const auto tally = AllocationCount::during(SIZE_MAX, [&] {
                replay.feed(frame);
                list->layoutIfNeeded();
            });
            if (i >= 2) all.push_back(tally.bytes);
        }
        EXPECT_EQ(replay.dispatcher->agent()->fragments.at(0).response()->content.size(),
                  text.size() + 9 * 14);
        return median(all);
    }

    // The display frames in which an answer's code block of `lines` lines, arrived in one append, is
    // taken in: what each frame after the first quarter allocates (median), and how many of them make
    // a block of at least `largeBlock` bytes.
    struct CatchUpCost {
        std::size_t blockBytes = 0;
        std::size_t bytes = 0;
        int largeFrames = 0;
        int frames = 0;
    };
    CatchUpCost catchUpAt(int lines, std::size_t largeBlock) {
        SseReplay::StreamReplay replay(SseReplay::LocalRound::make("Write code", "s-code"));
        auto [model, list] = showList(replay);
        replay.feed(event(R"({"v":{"response":{"message_id":12,"parent_id":11,"role":"ASSISTANT","status":"WIP",)"
                          R"("quasi_status":"WIP","thinking_enabled":false,"fragments":[{"id":1,"type":"RESPONSE",)"
                          R"("content":"The code:\n\n```cpp\n"}]}}})"));
        list->layoutIfNeeded();
        std::string block;
        for (int i = 0; i < lines; ++i)
            block += "int line" + std::to_string(i) + " = " + std::to_string(i) + " * 2;\n";
        replay.feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" + json(block) + "}"));
        list->layoutIfNeeded();
        std::vector<CodeBlock*> shown;
        codeBlocksIn(*list, shown);
        EXPECT_EQ(shown.size(), 1u);
        if (shown.size() != 1) return {};
        std::vector<AllocationCount::Tally> frames;
        while (shown.front()->textView().isTakingIn() && frames.size() < 400) {
            // What was sent to be set beside the main thread is set by the next frame.
            UIKit::NSLayoutManager::waitForPreparedLayouts();
            Highlight::SyntaxHighlighter::waitForPreparedGrammars();
            frames.push_back(AllocationCount::during(largeBlock, [&] {
                UIKit::CADisplayLink::step(1.0 / UIKit::UIScreen::main().maximumFramesPerSecond());
                list->layoutIfNeeded();
            }));
        }
        EXPECT_FALSE(shown.front()->textView().isTakingIn());
        EXPECT_EQ(shown.front()->textView().attributedText().string().size() + 1, block.size());
        CatchUpCost cost{block.size(), 0, 0, static_cast<int>(frames.size())};
        std::vector<std::size_t> bytes;
        for (std::size_t i = frames.size() / 4; i < frames.size(); ++i) {
            bytes.push_back(frames[i].bytes);
            if (frames[i].largeBlocks > 0) ++cost.largeFrames;
        }
        if (!bytes.empty()) cost.bytes = median(bytes);
        return cost;
    }

    // The answer in a phone-sized list in a window, as the app shows it.
    struct ShownInWindow {
        std::shared_ptr<MessageListViewModel> model;
        std::shared_ptr<MessageListView> list;
        std::unique_ptr<UIKit::UIWindow> window;
    };
    static ShownInWindow showInWindow(const SseReplay::StreamReplay& replay) {
        auto model = std::make_shared<MessageListViewModel>();
        model->setCurrentSession(replay.round.session);
        auto list = MessageListView::make(model);
        auto window = std::make_unique<UIKit::UIWindow>(UIKit::CGRect{0, 0, 393, 852});
        window->addSubview(list);
        list->setFrame({0, 0, 393, 760});
        list->layoutIfNeeded();
        return {std::move(model), std::move(list), std::move(window)};
    }
};

}  // namespace

// A code block of 150 and of 600 lines, one line added a frame: the block is coloured again, which
// follows its length, but four times the lines must not cost a frame sixteen times the bytes.
TEST_F(LiveAnswerCopies, AFrameOfCodeCostsInLineWithTheBlock) {
    const std::size_t shortBlock = codeFrameAt(150);
    const std::size_t longBlock = codeFrameAt(600);
    EXPECT_LT(longBlock, shortBlock * 6) << shortBlock << " bytes a frame at 150 lines, " << longBlock
                                         << " at 600";
}

// The answer's text and its reasoning, each written at about 5,000 and 40,000 bytes: at 40,000 a frame
// makes no block of half the text or more (it copies no text whole; the text's own growth reallocates
// in a rare frame, which the median leaves out), and the longer text costs a frame less than a tenth of
// the bytes it has more than the shorter.
TEST_F(LiveAnswerCopies, AFrameAllocatesWhatItAddsNotTheTextBeforeIt) {
    const Written rows[] = {
        {"the answer", "RESPONSE", false},
        {"its reasoning", "THINK", true},
    };
    for (const auto& row : rows) {
        const auto shortText = framesAt(row, 5000, 20000);
        const auto longText = framesAt(row, 40000, 20000);
        EXPECT_EQ(longText.largeBytes, 0u) << row.name << " at " << longText.textBytes << " bytes";
        const std::size_t more = longText.textBytes - shortText.textBytes;
        EXPECT_LT(longText.bytes, shortText.bytes + more / 10)
            << row.name << ": a frame allocates " << shortText.bytes << " bytes at " << shortText.textBytes
            << " bytes of text and " << longText.bytes << " at " << longText.textBytes;
    }
}

// A code block written a few lines an append, each append ending inside a line and a comment running
// over appends: every line is handed to the grammar about once (what an append adds and the line it
// goes on with), not the whole block again each time, and the block shows what colouring it whole
// at once shows.
TEST_F(LiveAnswerCopies, ACodeBlockWrittenInPiecesIsColouredLineByLineOnce) {
    SseReplay::StreamReplay replay(SseReplay::LocalRound::make("Write code", "s-code"));
    auto [model, list] = showList(replay);
    replay.feed(event(R"({"v":{"response":{"message_id":12,"parent_id":11,"role":"ASSISTANT","status":"WIP",)"
                      R"("quasi_status":"WIP","thinking_enabled":false,"fragments":[{"id":1,"type":"RESPONSE",)"
                      R"("content":"The code:\n\n```cpp\nint first"}]}}})"));
    list->layoutIfNeeded();

    constexpr int appends = 60;
    std::string code = "int first";
    const std::size_t before = Highlight::SyntaxHighlighter::linesColoured();
    for (int i = 0; i < appends; ++i) {
        std::string piece = " * 2;\n";
        if (i % 7 == 3) piece += "    /* a comment\n       over lines\n";
        if (i % 7 == 4) piece += "       ending here */ int after" + std::to_string(i) + ";\n";
        for (int j = 0; j < 4; ++j) piece += "        int line" + std::to_string(i * 4 + j) + " = 1;\n";
        piece += "int tail" + std::to_string(i);
        code += piece;
        replay.feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" + json(piece) + "}"));
        list->layoutIfNeeded();
    }
    const std::size_t coloured = Highlight::SyntaxHighlighter::linesColoured() - before;
    const auto lines = static_cast<std::size_t>(std::count(code.begin(), code.end(), '\n') + 1);
    EXPECT_LT(coloured, lines + 2 * appends) << lines << " lines in " << appends << " appends";

    std::vector<CodeBlock*> blocks;
    codeBlocksIn(*list, blocks);
    ASSERT_EQ(blocks.size(), 1u);
    const auto whole = MarkdownCodeBlockTextView<ResponseMarkdownAdapter>::make(false);
    whole->update(blocks.front()->textView().code(), "cpp");
    EXPECT_EQ(blocks.front()->textView().code(), code);
    EXPECT_TRUE(blocks.front()->textView().attributedText() == whole->attributedText());
}

// A code block in a language no block has shown yet, arriving with more lines than a frame takes in in
// one append: the append's turn does not build the language's grammar; the block waits for it, built
// apart, and the frames after take the code in and show what colouring it whole at once shows,
// building none. A frame whose share other text has taken (a table above the block) waits the same.
TEST_F(LiveAnswerCopies, ACodeBlocksGrammarIsBuiltApartFromTheAppendThatStartsIt) {
    struct Case {
        const char* name;
        std::string before;  // the text above the block, in the same append
        int lines;
        const char* language;  // each case's own: a grammar is built once a process
    };
    const Case cases[] = {
        {"more code than a frame takes in", "", 200, "rust"},
        {"code under a table", wideTable(100) + "\n", 40, "go"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SseReplay::StreamReplay replay(SseReplay::LocalRound::make("Write code", "s-code"));
        auto [model, list] = showList(replay);
        replay.feed(
            event(R"({"v":{"response":{"message_id":12,"parent_id":11,"role":"ASSISTANT","status":"WIP",)"
                  R"("quasi_status":"WIP","thinking_enabled":false,"fragments":[{"id":1,"type":"RESPONSE",)"
                  R"("content":"The code:\n\n"}]}}})"));
        list->layoutIfNeeded();

        std::string code;
        for (int i = 0; i < c.lines; ++i)
            code += "func line" + std::to_string(i) + "() int { return " + std::to_string(i) +
                    " * 2 } // twice\n";
        const std::size_t built = Highlight::SyntaxHighlighter::grammarsBuiltWhileColouring();
        const std::string piece = c.before + "```" + c.language + "\n" + code;
        replay.feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" + json(piece) + "}"));
        list->layoutIfNeeded();
        EXPECT_EQ(Highlight::SyntaxHighlighter::grammarsBuiltWhileColouring(), built)
            << "the append's turn built the grammar";

        std::vector<CodeBlock*> blocks;
        codeBlocksIn(*list, blocks);
        ASSERT_EQ(blocks.size(), 1u);
        auto& shown = blocks.front()->textView();
        // The frames go on while the grammar's builder runs.
        for (long frame = 0; UIKit::CADisplayLink::runningCount() > 0 && frame < 10'000'000; ++frame) {
            UIKit::CADisplayLink::step(1.0 / UIKit::UIScreen::main().maximumFramesPerSecond());
            list->layoutIfNeeded();
            std::this_thread::yield();
        }
        ASSERT_FALSE(shown.isTakingIn());
        EXPECT_EQ(Highlight::SyntaxHighlighter::grammarsBuiltWhileColouring(), built);
        const auto whole = MarkdownCodeBlockTextView<ResponseMarkdownAdapter>::make(false);
        whole->update(shown.code(), c.language);
        EXPECT_EQ(shown.code() + "\n", code);
        EXPECT_TRUE(shown.attributedText() == whole->attributedText());
        EXPECT_GT(shown.attributedText().runs().size(), static_cast<std::size_t>(c.lines))
            << "the code is not coloured";
        UIKit::CADisplayLink::reset();
    }
}

// Lines added to a code block of 400 lines, one an append: each append lays the block's text out once.
// Measuring the list's row and the text view's own layout are at the same width, so they are one
// layout, not two of the whole block; nothing else in the answer changes.
TEST_F(LiveAnswerCopies, ALineAddedToACodeBlockLaysTheTextOutOnceAndDrawsWhatShows) {
    SseReplay::StreamReplay replay(SseReplay::LocalRound::make("Write code", "s-code"));
    auto [model, list] = showList(replay);
    std::string text = "The code:\n\n```cpp\n";
    for (int i = 0; i < 400; ++i)
        text += "int line" + std::to_string(i) + " = " + std::to_string(i) + " * 2;\n";
    replay.feed(event(R"({"v":{"response":{"message_id":12,"parent_id":11,"role":"ASSISTANT","status":"WIP",)"
                      R"("quasi_status":"WIP","thinking_enabled":false,"fragments":[{"id":1,"type":"RESPONSE",)"
                      R"("content":)" +
                      json(text) + "}]}}}"));
    list->layoutIfNeeded();
    // The block arrived whole: it is taken in over the display's next frames first.
    std::vector<CodeBlock*> shown;
    codeBlocksIn(*list, shown);
    ASSERT_EQ(shown.size(), 1u);
    for (int frame = 0; shown.front()->textView().isTakingIn() && frame < 100; ++frame) {
        UIKit::NSLayoutManager::waitForPreparedLayouts();
        Highlight::SyntaxHighlighter::waitForPreparedGrammars();
        UIKit::CADisplayLink::step(1.0 / UIKit::UIScreen::main().maximumFramesPerSecond());
        list->layoutIfNeeded();
    }
    ASSERT_FALSE(shown.front()->textView().isTakingIn());

    constexpr int appends = 6;
    const std::size_t before = UIKit::NSLayoutManager::layoutsMade();
    for (int i = 0; i < appends; ++i) {
        replay.feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":"int more = 1;\n"})"));
        list->layoutIfNeeded();
    }
    EXPECT_EQ(UIKit::NSLayoutManager::layoutsMade() - before, static_cast<std::size_t>(appends));

    // Drawn, the list shows a screen of the block's lines, not all 406 of them.
    const std::size_t drawnBefore = UIKit::NSLayoutManager::linesDrawn();
    ASSERT_TRUE(Render::Snapshot::ofView(*list, 1));
    const std::size_t drawn = UIKit::NSLayoutManager::linesDrawn() - drawnBefore;
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn, 760u / 20 * 2) << drawn << " lines drawn in a list 760 points high";
}

// A code block of 1,800 and of 7,200 lines arriving in one append is taken in over the display's frames, a
// frame's share each: a frame allocates what it adds to the block, so the block four times as long costs
// a frame about the same, and a frame makes no block of a megabyte (a copy of the colours shown so far or
// of the layout's attributes) but in the few where the block's own storage grows.
TEST_F(LiveAnswerCopies, ACodeBlockTakenInOverFramesAllocatesWhatEachFrameAdds) {
    const auto shortBlock = catchUpAt(1800, 1 << 20);
    const auto longBlock = catchUpAt(7200, 1 << 20);
    ASSERT_GT(shortBlock.frames, 4);
    ASSERT_GT(longBlock.frames, 4 * shortBlock.frames - 8);
    EXPECT_LE(longBlock.largeFrames, 4) << "of " << longBlock.frames << " frames taking in "
                                        << longBlock.blockBytes << " bytes of code";
    EXPECT_LT(longBlock.bytes, shortBlock.bytes + shortBlock.bytes / 2)
        << "a frame allocates " << shortBlock.bytes << " bytes taking in " << shortBlock.blockBytes
        << " bytes of code and " << longBlock.bytes << " taking in " << longBlock.blockBytes;
}

// A table of 150 rows and 4 columns written 10 rows an append, its columns widening as the numbers in
// it grow: the rows are measured again at the wider columns from what the cells' own measures gave,
// not by laying every cell out again at each widening.
TEST_F(LiveAnswerCopies, ATableWhoseColumnsWidenIsNotLaidOutAgainCellByCell) {
    SseReplay::StreamReplay replay(SseReplay::LocalRound::make("Write a table", "s-table"));
    auto [model, list] = showList(replay);
    replay.feed(event(R"({"v":{"response":{"message_id":12,"parent_id":11,"role":"ASSISTANT","status":"WIP",)"
                      R"("quasi_status":"WIP","thinking_enabled":false,"fragments":[{"id":1,"type":"RESPONSE",)"
                      R"("content":"The table:\n\n| a | b | c | d |\n|---|---|---|---|\n"}]}}})"));
    list->layoutIfNeeded();

    constexpr int rows = 150, columns = 4;
    const std::size_t before = UIKit::NSLayoutManager::layoutsMade();
    for (int from = 0; from < rows; from += 10) {
        std::string piece;
        for (int r = from; r < from + 10; ++r) {
            for (int c = 0; c < columns; ++c) piece += "| " + std::to_string(r * 1000 + c) + " ";
            piece += "|\n";
        }
        replay.feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" + json(piece) + "}"));
        list->layoutIfNeeded();
    }
    const std::size_t made = UIKit::NSLayoutManager::layoutsMade() - before;
    // Each cell is measured for its column, measured for its row and shown: about six layouts a cell,
    // where measuring the rows again cell by cell at each widening made nearly eight.
    EXPECT_LT(made, static_cast<std::size_t>(13 * rows * columns / 2))
        << made << " layouts for " << rows * columns << " cells";
}

// A table of 300 rows and 12 columns arriving in appends of 8 KB, faster than it can be laid out, with
// frames of the display between them: no append and no frame measures more than about 256 of its cells
// or lays out more than 400 texts, the rows made so far are shown, and the frames go on until the table
// holds every row, as tall in the list as the same table shown at once.
TEST_F(LiveAnswerCopies, ATableArrivingAtOnceIsMadeOverFrames) {
    UIKit::CADisplayLink::reset();
    const std::string text = wideTable(300);
    SseReplay::StreamReplay replay(SseReplay::LocalRound::make("Write a table", "s-table"));
    auto shown = showInWindow(replay);
    const std::string start =
        event(R"({"v":{"response":{"message_id":12,"parent_id":11,"role":"ASSISTANT","status":"WIP",)"
              R"("quasi_status":"WIP","thinking_enabled":false,"fragments":[{"id":1,"type":"RESPONSE",)"
              R"("content":""}]}}})");
    replay.feed(start);
    shown.list->layoutIfNeeded();

    struct Turn {
        std::size_t layouts;
        int measured;
    };
    std::vector<Turn> turns;
    const auto measured = [&] {
        const auto* table = tableIn(*shown.list);
        return table ? const_cast<Table*>(table)->inner().measureCount() : 0;
    };
    const auto turn = [&](const auto& body) {
        const std::size_t layouts = UIKit::NSLayoutManager::layoutsMade();
        const int before = measured();
        body();
        shown.list->layoutIfNeeded();
        turns.push_back({UIKit::NSLayoutManager::layoutsMade() - layouts, measured() - before});
    };
    constexpr std::size_t append = 8 * 1024;
    for (std::size_t at = 0; at < text.size(); at += append) {
        turn([&] {
            replay.feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" +
                              json(text.substr(at, append)) + "}"));
        });
        for (int frame = 0; frame < 2; ++frame) turn([] { UIKit::CADisplayLink::step(1.0 / 120); });
    }
    auto* table = tableIn(*shown.list);
    ASSERT_NE(table, nullptr);
    EXPECT_LT(table->inner().rowCount(), 301u) << "the frames so far have not made every row";
    EXPECT_GT(table->inner().rowCount(), 1u);
    // The cells sent to be measured beside the main thread are measured by each frame.
    for (int frame = 0; frame < 200 && table->inner().rowCount() < 301; ++frame)
        turn([] {
            UIKit::NSLayoutManager::waitForPreparedLayouts();
            UIKit::CADisplayLink::step(1.0 / 120);
        });
    ASSERT_EQ(table->inner().rowCount(), 301u);
    // No turn measures more than its share of cells or lays out more than a share of texts, the first
    // either, which makes the list's row and the table's first views: a cell given a view costs its
    // pass a second share, its text laid out once at the width it is measured and shown at. A table
    // known to grow past a view a row has none from the start.
    for (std::size_t i = 0; i < turns.size(); ++i) {
        EXPECT_LE(turns[i].measured, 256 + 12) << "turn " << i;
        EXPECT_LT(turns[i].layouts, 400u) << "turn " << i;
    }

    SseReplay::StreamReplay whole(SseReplay::LocalRound::make("Write a table", "s-table"));
    auto atOnce = showInWindow(whole);
    whole.feed(start);
    atOnce.list->layoutIfNeeded();
    whole.feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" + json(text) + "}"));
    atOnce.list->layoutIfNeeded();
    for (int frame = 0; frame < 200 && UIKit::CADisplayLink::runningCount() > 0; ++frame) {
        UIKit::CADisplayLink::step(1.0 / 120);
        atOnce.list->layoutIfNeeded();
    }
    auto* wholeTable = tableIn(*atOnce.list);
    ASSERT_NE(wholeTable, nullptr);
    ASSERT_EQ(wholeTable->inner().rowCount(), 301u);
    EXPECT_EQ(table->frame().size.height, wholeTable->frame().size.height);
    EXPECT_EQ(shown.list->contentSize().height, atOnce.list->contentSize().height);
    EXPECT_GT(table->frame().size.height, 300 * 20);
    UIKit::CADisplayLink::reset();
}

// A table of 300 rows and 12 columns and a code block of 1,500 lines arriving in one append: the table's
// rows are made over the display's frames from a frame's allowance, a cell measured costing it as much as
// 32 bytes of prose, and the code's lines, set beside the main thread, are placed from the allowance a
// frame has for that: no frame goes past either, and in the end the table holds every row and the block
// every line.
TEST_F(LiveAnswerCopies, ATableAndCodeArrivingTogetherAreMadeWithinEachFramesAllowances) {
    UIKit::CADisplayLink::reset();
    std::string code;
    for (int i = 0; i < 1500; ++i)
        code += "int line" + std::to_string(i) + " = " + std::to_string(i) + " * 2;\n";
    const std::string text = wideTable(300) + "\n```cpp\n" + code + "```\n\nThe end";
    SseReplay::StreamReplay replay(SseReplay::LocalRound::make("Write a table and code", "s-both"));
    auto shown = showInWindow(replay);
    replay.feed(event(R"({"v":{"response":{"message_id":12,"parent_id":11,"role":"ASSISTANT","status":"WIP",)"
                      R"("quasi_status":"WIP","thinking_enabled":false,"fragments":[{"id":1,"type":"RESPONSE",)"
                      R"("content":""}]}}})"));
    shown.list->layoutIfNeeded();

    struct Work {
        int measured;
        std::size_t codeBytes;
    };
    std::vector<Work> frames;
    Table* table = nullptr;
    CodeBlock* block = nullptr;
    const auto turn = [&](const auto& body) {
        const int measuredBefore = table ? table->inner().measureCount() : 0;
        const std::size_t codeBefore = block ? block->textView().attributedText().string().size() : 0;
        body();
        shown.list->layoutIfNeeded();
        table = tableIn(*shown.list);
        std::vector<CodeBlock*> blocks;
        codeBlocksIn(*shown.list, blocks);
        block = blocks.empty() ? nullptr : blocks.front();
        frames.push_back({(table ? table->inner().measureCount() : 0) - measuredBefore,
                          (block ? block->textView().attributedText().string().size() : 0) - codeBefore});
    };
    turn([&] {
        replay.feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" + json(text) + "}"));
    });
    ASSERT_NE(table, nullptr);
    ASSERT_NE(block, nullptr);
    // What the worker sets is ready by each frame: a frame shows what its colouring sent.
    for (int frame = 0; frame < 400 && (UIKit::CADisplayLink::runningCount() > 0); ++frame)
        turn([] {
            UIKit::NSLayoutManager::waitForPreparedLayouts();
            Highlight::SyntaxHighlighter::waitForPreparedGrammars();
            UIKit::CADisplayLink::step(1.0 / 120);
        });
    EXPECT_EQ(table->inner().rowCount(), 301u);
    EXPECT_FALSE(block->textView().isTakingIn());
    EXPECT_EQ(block->textView().attributedText().string().size() + 1, code.size());

    // A frame's allowance, and a row of the table over it at most (each of its cells given a view).
    // The code view has its width, so its text is coloured and set beside the main thread, and a frame
    // places the lines set from the allowance it has for them; a line may show a frame after the one that
    // sent it. So the frames up to each one stay within their allowances and one more.
    constexpr std::size_t cellCost = 32;
    const std::size_t allowance = TextIntake::bytesPerFrame + 12 * 2 * cellCost;
    std::size_t cells = 0;
    std::size_t placed = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_LE(static_cast<std::size_t>(frames[i].measured) * cellCost, allowance) << "frame " << i;
        EXPECT_LE(frames[i].codeBytes, TextIntake::placedPerFrame) << "frame " << i;
        cells += static_cast<std::size_t>(frames[i].measured) * cellCost;
        placed += frames[i].codeBytes;
        EXPECT_LE(cells, (i + 2) * allowance)
            << "frames to " << i << ", the last: " << frames[i].measured << " cells measured";
        EXPECT_LE(placed, (i + 2) * TextIntake::placedPerFrame)
            << "frames to " << i << ", the last: " << frames[i].codeBytes << " bytes of code placed";
    }
    // The code's lines wait for none of the table's rows: the block has them all before the table.
    std::size_t lastCells = 0;
    std::size_t lastCode = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].measured > 0) lastCells = i;
        if (frames[i].codeBytes > 0) lastCode = i;
    }
    EXPECT_LT(lastCode, lastCells) << "the last frame placing code, and the last measuring cells";
    UIKit::CADisplayLink::reset();
}

}  // namespace LiveAnswerCopyTests
