// An append of tens of kilobytes to an answer being written, through the stream's dispatcher into the
// message list: the frame it arrives in and every frame after it shape about a frame's share of it, the
// answer's views growing as they take the rest in, and once they have it all the answer draws as one
// given its whole text at once does.
#include <gtest/gtest.h>
#include <sched.h>

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <string>

#include "platform/concurrency/MainActor.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/CADisplayLink.hpp"
#include "platform/highlight/SyntaxHighlighter.hpp"
#include "platform/uikit/NSLayoutManager.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/detail/ParagraphLayoutCache.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ResponseFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkdownCodeBlockTextView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/PlainTextNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableNodeView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TextIntake.hpp"
#include "tests/Pages/MessageList/WideTable.hpp"
#include "tools/sse-replay/StreamReplay.hpp"

namespace AnswerIntakeTests {

namespace {

std::string json(const std::string& text) {
    return boost::json::serialize(boost::json::value(text));
}

std::string event(const std::string& data) {
    return "data: " + data + "\n\n";
}

std::string answerEvent(const std::string& status, const std::string& content) {
    return event(R"({"v":{"response":{"message_id":12,"parent_id":11,"role":"ASSISTANT","status":")" +
                 status + R"(","quasi_status":")" + status +
                 R"(","thinking_enabled":false,"fragments":[{"id":1,"type":"RESPONSE","content":)" +
                 json(content) + "}]}}}");
}

// The text view below the view that holds the longest text.
PlainTextNodeView<ResponseMarkdownAdapter>* longestTextIn(UIKit::UIView& view) {
    PlainTextNodeView<ResponseMarkdownAdapter>* longest = nullptr;
    if (auto* text = dynamic_cast<PlainTextNodeView<ResponseMarkdownAdapter>*>(&view)) longest = text;
    for (const auto& sub : view.subviews()) {
        auto* found = longestTextIn(*sub);
        if (found && (!longest || found->text().size() > longest->text().size())) longest = found;
    }
    return longest;
}

bool takesIn(const UIKit::UIView& view) {
    if (const auto* text = dynamic_cast<const PlainTextNodeView<ResponseMarkdownAdapter>*>(&view))
        if (text->isTakingIn()) return true;
    if (const auto* code = dynamic_cast<const MarkdownCodeBlockTextView<ResponseMarkdownAdapter>*>(&view))
        if (code->isTakingIn()) return true;
    for (const auto& sub : view.subviews())
        if (takesIn(*sub)) return true;
    return false;
}

ResponseFragmentView* responseViewIn(const UIKit::UIView& view) {
    for (const auto& sub : view.subviews()) {
        if (auto* response = dynamic_cast<ResponseFragmentView*>(sub.get())) return response;
        if (auto* found = responseViewIn(*sub)) return found;
    }
    return nullptr;
}

using WideTables::Table;
using WideTables::tableIn;
using WideTables::wideTable;

struct Shape {
    const char* name;
    std::string start;  // the answer before the append
    std::string added;  // the append
    bool coloured = false;  // code, coloured before it is set
};

Shape paragraph() {
    std::string added;
    for (int i = 0; added.size() < 40000; ++i) added += "word" + std::to_string(i % 1000) + " ";
    return {"a paragraph", "A long paragraph: ", added + "and its end."};
}

Shape code() {
    std::string added;
    for (int i = 0; i < 1200; ++i)
        added += "int line" + std::to_string(i) + " = " + std::to_string(i) + " * 2;\n";
    return {"a code block", "The code:\n\n```cpp\n", added + "```\n\nThat is the end.", true};
}

// The lines of a code block, numbered from `from`.
std::string codeLines(int from, int count) {
    std::string block;
    for (int i = from; i < from + count; ++i)
        block += "    int line" + std::to_string(i) + " = " + std::to_string(i) + " * 2; // twice\n";
    return block;
}

// An answer whose code block of 1,000 lines was taken in whole while it was written, and its end.
struct CodeTakenIn {
    static constexpr const char* start = "The code:\n\n```cpp\n";
    static constexpr const char* end = "```\n\nThat is the end.";
    static constexpr const char* append = R"({"p":"response/fragments/-1/content","o":"APPEND","v":)";
    const std::string block = codeLines(0, 1000);
    // What the answer's end brings, 200 lines more.
    const std::string last = codeLines(1000, 200);
};

class AnswerIntake : public ::testing::Test {
  protected:
    void SetUp() override {
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
        Concurrency::MainActor::setManualTime(true);
    }
    void TearDown() override {
        Concurrency::MainActor::setManualTime(false);
        UIKit::UIScreen::main().reset();
    }

    struct ShownList {
        std::unique_ptr<SseReplay::StreamReplay> replay;
        std::shared_ptr<MessageListViewModel> model;
        std::shared_ptr<MessageListView> list;
    };
    static ShownList showList() {
        auto replay =
            std::make_unique<SseReplay::StreamReplay>(SseReplay::LocalRound::make("Write", "s-intake"));
        auto model = std::make_shared<MessageListViewModel>();
        model->setCurrentSession(replay->round.session);
        auto list = MessageListView::make(model);
        list->setFrame({0, 0, 393, 760});
        list->layoutIfNeeded();
        return {std::move(replay), std::move(model), std::move(list)};
    }
    // The display's next frame (its links fire), then the list is laid out. What the views sent to be
    // set beside the main thread is set by then.
    static void nextFrame(MessageListView& list) {
        UIKit::NSLayoutManager::waitForPreparedLayouts();
        Highlight::SyntaxHighlighter::waitForPreparedGrammars();
        UIKit::CADisplayLink::step(1.0 / UIKit::UIScreen::main().maximumFramesPerSecond());
        list.layoutIfNeeded();
    }
    static std::shared_ptr<const UIKit::UIImage> answerPicture(MessageListView& list) {
        auto* response = responseViewIn(list);
        if (!response) return nullptr;
        return Render::Snapshot::ofView(*response, 1);
    }
    // A list showing an answer that starts with `start`, still being written, a frame after it came.
    static ShownList startAnswer(const std::string& start) {
        auto paced = showList();
        paced.replay->feed(answerEvent("WIP", start));
        paced.list->layoutIfNeeded();
        nextFrame(*paced.list);
        return paced;
    }
    // `text` appended in pieces of `piece` bytes, each followed by `frames` of the display's frames.
    static void appendInPieces(ShownList& paced, const std::string& text, std::size_t piece, int frames = 1) {
        for (std::size_t at = 0; at < text.size(); at += piece) {
            paced.replay->feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" +
                                     json(text.substr(at, piece)) + "}"));
            paced.list->layoutIfNeeded();
            for (int i = 0; i < frames; ++i) nextFrame(*paced.list);
        }
    }
    // The paced answer's last append and its end, then frames until its views have taken all in (how
    // many into `taken`, where given).
    static void endAnswer(ShownList& paced, const std::string& last, int* taken = nullptr) {
        paced.replay->feed(
            event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" + json(last) + "}"));
        paced.replay->feed(event(R"({"p":"response/status","o":"SET","v":"FINISHED"})"));
        paced.replay->finish();
        paced.list->layoutIfNeeded();
        int frames = 0;
        for (; takesIn(*paced.list) && frames < 200; ++frames) nextFrame(*paced.list);
        if (taken) *taken = frames;
        ASSERT_FALSE(takesIn(*paced.list));
    }
    // A list showing the code block, being written, once its view has taken all of it in.
    static ShownList showCodeTakenIn(const CodeTakenIn& code) {
        auto shown = startAnswer(code.start);
        shown.replay->feed(event(code.append + json(code.block) + "}"));
        shown.list->layoutIfNeeded();
        for (int frames = 0; takesIn(*shown.list) && frames < 200; ++frames) nextFrame(*shown.list);
        EXPECT_FALSE(takesIn(*shown.list));
        return shown;
    }
    // The code's last 200 lines and the answer's end, then frames until its views have taken all in:
    // how many.
    static int endCode(ShownList& shown, const CodeTakenIn& code) {
        shown.replay->feed(event(code.append + json(code.last + code.end) + "}") +
                           event(R"({"p":"response/status","o":"SET","v":"FINISHED"})"));
        shown.replay->finish();
        shown.list->layoutIfNeeded();
        int frames = 0;
        for (; takesIn(*shown.list) && frames < 200; ++frames) nextFrame(*shown.list);
        return frames;
    }
    // The paced answer draws what the same answer given whole, in a list of its own, draws.
    static void expectDrawnAsGivenWhole(MessageListView& paced, const std::string& text) {
        auto whole = showList();
        whole.replay->feed(answerEvent("FINISHED", text));
        whole.replay->finish();
        whole.list->layoutIfNeeded();
        ASSERT_FALSE(takesIn(*whole.list));
        const auto a = answerPicture(paced);
        const auto b = answerPicture(*whole.list);
        ASSERT_TRUE(a && b);
        // A picture taller than the surfaces cairo makes is empty.
        ASSERT_GT(a->pixelHeight(), 1000);
        ASSERT_EQ(a->pixelWidth(), b->pixelWidth());
        ASSERT_EQ(a->pixelHeight(), b->pixelHeight());
        EXPECT_TRUE(a->pixels() == b->pixels());
    }
};

}  // namespace

// An append of tens of kilobytes is set beside the main thread: the frame it arrives in and every frame
// after it shape no more than a frame's share on the main thread (what the worker set is only placed
// there), and once the worker is done the views show all of it within two frames (code, coloured beside
// the main thread too, a frame's share at a time). Shaped on the main thread a frame's share at a time,
// the append takes ten frames and more, and the main thread shapes all of its 40 kilobytes.
TEST_F(AnswerIntake, AnAppendOfTensOfKilobytesIsSetBesideTheMainThread) {
    const std::size_t perFrame = 3 * TextIntake::bytesPerFrame;
    for (const Shape& shape : {paragraph(), code()}) {
        auto shown = showList();
        shown.replay->feed(answerEvent("WIP", shape.start));
        shown.list->layoutIfNeeded();

        nextFrame(*shown.list);
        const std::size_t atAppend = UIKit::NSLayoutManager::bytesShaped();
        std::size_t before = atAppend;
        shown.replay->feed(
            event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" + json(shape.added) + "}"));
        shown.list->layoutIfNeeded();
        EXPECT_LE(UIKit::NSLayoutManager::bytesShaped() - before, perFrame)
            << shape.name << ": the append's frame";
        EXPECT_TRUE(takesIn(*shown.list)) << shape.name;

        int frames = 1;
        for (; takesIn(*shown.list) && frames < 200; ++frames) {
            before = UIKit::NSLayoutManager::bytesShaped();
            nextFrame(*shown.list);
            EXPECT_LE(UIKit::NSLayoutManager::bytesShaped() - before, perFrame)
                << shape.name << ", frame " << frames;
        }
        EXPECT_FALSE(takesIn(*shown.list)) << shape.name << ": still taking in after " << frames << " frames";
        const std::size_t colouring = shape.coloured ? shape.added.size() / TextIntake::bytesPerFrame : 0;
        EXPECT_LE(static_cast<std::size_t>(frames), 3 + colouring) << shape.name;
        EXPECT_LE(UIKit::NSLayoutManager::bytesShaped() - atAppend, 2 * TextIntake::bytesPerFrame)
            << shape.name << ": bytes shaped on the main thread for an append of " << shape.added.size();
        // The end of the answer is what the reader at the bottom sees.
        EXPECT_LE(shown.list->distanceToBottom(), 1) << shape.name;
    }
}

// The answer ends while its views are still taking the append in: they go on doing so frame by frame
// and, done, draw what an answer given all its text at once draws, the one set beside the main thread
// as the other set on it.
TEST_F(AnswerIntake, AnAnswerThatEndsWhileTakingInDrawsAsOneGivenAllAtOnce) {
    for (const Shape& shape : {paragraph(), code()}) {
        auto paced = showList();
        paced.replay->feed(answerEvent("WIP", shape.start));
        paced.list->layoutIfNeeded();
        nextFrame(*paced.list);
        paced.replay->feed(
            event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" + json(shape.added) + "}"));
        paced.list->layoutIfNeeded();
        // Still taking it in as a rule; on a busy machine the worker can have set it all already.
        paced.replay->feed(event(R"({"p":"response/status","o":"SET","v":"FINISHED"})"));
        paced.replay->finish();
        paced.list->layoutIfNeeded();
        for (int frames = 0; takesIn(*paced.list) && frames < 200; ++frames) nextFrame(*paced.list);
        ASSERT_FALSE(takesIn(*paced.list)) << shape.name;

        // The answer given whole is set anew on the main thread, not found set by the worker.
        UIKit::detail::ParagraphLayoutCache::clear();
        const std::size_t before = UIKit::NSLayoutManager::bytesShaped();
        auto whole = showList();
        whole.replay->feed(answerEvent("FINISHED", shape.start + shape.added));
        whole.replay->finish();
        whole.list->layoutIfNeeded();
        EXPECT_FALSE(takesIn(*whole.list)) << shape.name;
        EXPECT_GE(UIKit::NSLayoutManager::bytesShaped() - before, shape.added.size()) << shape.name;

        const auto a = answerPicture(*paced.list);
        const auto b = answerPicture(*whole.list);
        ASSERT_TRUE(a && b) << shape.name;
        // A picture taller than the surfaces cairo makes is empty.
        ASSERT_GT(a->pixelHeight(), 1000) << shape.name;
        ASSERT_EQ(a->pixelWidth(), b->pixelWidth()) << shape.name;
        ASSERT_EQ(a->pixelHeight(), b->pixelHeight()) << shape.name;
        EXPECT_TRUE(a->pixels() == b->pixels()) << shape.name;
    }
}

// A code block of 1,000 lines written in appends of 8 KB, each cut inside a line, with comments and
// strings running over appends: the main thread colours none of its lines (they are coloured beside
// it, from where the lines before left the grammar), and once the answer has ended and its views have
// taken all in, it draws what the same answer given whole, coloured on the main thread, draws, in both
// appearances.
TEST_F(AnswerIntake, CodeWrittenInAppendsIsColouredBesideTheMainThreadAndDrawsAsColouredOnIt) {
    const std::string start = "The code:\n\n```cpp\n";
    std::string block;
    for (int i = 0; i < 1000; ++i) {
        if (i % 97 == 5) block += "/* a comment that runs\n   over lines, " + std::to_string(i) + "\n";
        if (i % 97 == 9) block += "   and ends here */ ";
        const std::string n = std::to_string(i);
        block += i % 5 == 0 ? "const char* name" + n + " = \"text " + n + "\";\n"
                            : "    int line" + n + " = " + n + " * 2; // twice\n";
    }
    const std::string end = "```\n\nThat is the end.";
    for (const auto style : {UIKit::UIUserInterfaceStyle::light, UIKit::UIUserInterfaceStyle::dark}) {
        SCOPED_TRACE(style == UIKit::UIUserInterfaceStyle::dark ? "dark" : "light");
        UIKit::UIScreen::main().userInterfaceStyle = style;
        auto paced = startAnswer(start);
        const std::size_t before = Highlight::SyntaxHighlighter::linesColouredOnThisThread();
        const std::size_t beforeAll = Highlight::SyntaxHighlighter::linesColoured();
        appendInPieces(paced, block, 8 * 1024);
        for (int frames = 0; takesIn(*paced.list) && frames < 200; ++frames) nextFrame(*paced.list);
        EXPECT_EQ(Highlight::SyntaxHighlighter::linesColouredOnThisThread() - before, 0u)
            << "lines coloured on the main thread";
        EXPECT_GE(Highlight::SyntaxHighlighter::linesColoured() - beforeAll, 1000u);
        ASSERT_NO_FATAL_FAILURE(endAnswer(paced, end));
        expectDrawnAsGivenWhole(*paced.list, start + block + end);
    }
}

// One append of code whose block comment runs over hundreds of lines, more than one piece of what is
// made beside the main thread: each piece goes on from where the piece before it left the grammar, so
// the lines past the first piece still colour as the comment they are in, as the same answer given
// whole draws them.
TEST_F(AnswerIntake, ACommentRunningOverThePiecesOfAnAppendColoursAsOne) {
    const std::string start = "The code:\n\n```cpp\n";
    std::string block = "int first = 1;\n/* a comment\n";
    for (int i = 0; i < 600; ++i) block += "   int inside" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    block += "*/\nint last = 2;\n";
    const std::string end = "```\n\nThat is the end.";
    ASSERT_GT(block.size(), 3 * TextIntake::bytesPerFrame);

    auto paced = showList();
    paced.replay->feed(answerEvent("WIP", start));
    paced.list->layoutIfNeeded();
    nextFrame(*paced.list);
    paced.replay->feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" + json(block) + "}"));
    paced.list->layoutIfNeeded();
    for (int frames = 0; takesIn(*paced.list) && frames < 200; ++frames) nextFrame(*paced.list);
    ASSERT_NO_FATAL_FAILURE(endAnswer(paced, end));
    expectDrawnAsGivenWhole(*paced.list, start + block + end);
}

// An answer that ends while its code block is still taking in 40 KB that came in one append: the rest
// of the block is coloured beside the main thread too, not a frame's share at a time on it; the main
// thread colours the block's last few lines at most.
TEST_F(AnswerIntake, CodeStillTakenInWhenTheAnswerEndsIsColouredBesideTheMainThread) {
    auto shown = showList();
    shown.replay->feed(answerEvent("WIP", "The code:\n\n```cpp\n"));
    shown.list->layoutIfNeeded();
    nextFrame(*shown.list);
    std::string block;
    for (int i = 0; block.size() < 40000; ++i)
        block += "    int line" + std::to_string(i) + " = " + std::to_string(i) + " * 2; // twice\n";
    const std::size_t before = Highlight::SyntaxHighlighter::linesColouredOnThisThread();
    shown.replay->feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" +
                             json(block.substr(0, block.size() - 10)) + "}"));
    shown.list->layoutIfNeeded();
    // The rest comes with the answer's end, in one read.
    shown.replay->feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" +
                             json(block.substr(block.size() - 10) + "```\n\nThat is the end.") + "}") +
                       event(R"({"p":"response/status","o":"SET","v":"FINISHED"})"));
    shown.replay->finish();
    shown.list->layoutIfNeeded();
    int frames = 0;
    for (; takesIn(*shown.list) && frames < 200; ++frames) nextFrame(*shown.list);
    ASSERT_FALSE(takesIn(*shown.list));
    const std::size_t lines = static_cast<std::size_t>(std::count(block.begin(), block.end(), '\n'));
    EXPECT_LT(Highlight::SyntaxHighlighter::linesColouredOnThisThread() - before, 20u)
        << "lines coloured on the main thread, of " << lines;
    // A frame's share of it a frame, and a few frames more.
    EXPECT_LE(static_cast<std::size_t>(frames), block.size() / TextIntake::bytesPerFrame + 4);
}

// A code block of 1,200 lines written in appends of 8 KB, one a frame, a stream faster than the frames:
// the pieces made beside the main thread are placed as they come, several a frame, so once the answer
// has ended the block's last lines are drawn within two frames, and the block draws as the same answer
// given whole. Placed one piece a frame, the block falls behind the stream and ends with half of it
// still to draw.
TEST_F(AnswerIntake, CodeWrittenAtAnAppendAFrameIsDrawnWithinTwoFramesOfTheAnswersEnd) {
    const std::string start = "The code:\n\n```cpp\n";
    const std::string block = codeLines(0, 1200);
    const std::string end = "```\n\nThat is the end.";
    auto paced = startAnswer(start);
    appendInPieces(paced, block, 8 * 1024);
    int frames = 0;
    ASSERT_NO_FATAL_FAILURE(endAnswer(paced, end, &frames));
    EXPECT_LE(frames, 2) << "frames after the answer's end until all of its code is drawn";
    EXPECT_LE(paced.list->distanceToBottom(), 1);
    expectDrawnAsGivenWhole(*paced.list, start + block + end);
}

// The answer's end brings the last 8 KB of a code block whose view had taken all in before: they are
// coloured and set beside the main thread too, not all in the turn the end comes in, and drawn within
// two frames.
TEST_F(AnswerIntake, CodeTheAnswersEndBringsAfterTheBlockTookAllInIsColouredBesideTheMainThread) {
    const CodeTakenIn code;
    ASSERT_GT(code.last.size(), 7 * 1024u);
    auto shown = showCodeTakenIn(code);

    const std::size_t before = Highlight::SyntaxHighlighter::linesColouredOnThisThread();
    const int frames = endCode(shown, code);
    EXPECT_LT(Highlight::SyntaxHighlighter::linesColouredOnThisThread() - before, 20u)
        << "lines coloured on the main thread, of 200";
    EXPECT_LE(frames, 2) << "frames after the answer's end until all of its code is drawn";
    expectDrawnAsGivenWhole(*shown.list, code.start + code.block + code.last + code.end);
}

// The code the answer's end brings is coloured and set in pieces of a kilobyte at most, set side by side
// by a worker for each core the machine has beside the main thread's and the colouring's, up to four:
// the first lines of the end are set while the later ones are still being coloured (with one worker,
// in pieces of a frame's share). In pieces of a frame's share, its 8 KB are two or three, and two
// workers at most set them.
TEST_F(AnswerIntake, CodeTheAnswersEndBringsIsSetInSmallPiecesSideBySide) {
    const CodeTakenIn code;
    auto shown = showCodeTakenIn(code);

    const auto before = UIKit::NSLayoutManager::madeLayoutsSet();
    endCode(shown, code);
    const auto after = UIKit::NSLayoutManager::madeLayoutsSet();
    std::size_t pieces = 0;
    std::size_t workers = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        pieces += after[i] - before[i];
        workers += after[i] > before[i] ? 1 : 0;
    }
    cpu_set_t cores;
    CPU_ZERO(&cores);
    ASSERT_EQ(sched_getaffinity(0, sizeof cores, &cores), 0);
    const auto count = static_cast<std::size_t>(CPU_COUNT(&cores));
    const std::size_t expected = std::clamp<std::size_t>(count, 3, 6) - 2;
    EXPECT_EQ(workers, expected) << "workers that set them, with " << count << " cores";
    // One worker sets them in pieces of a frame's share.
    EXPECT_GE(pieces, expected > 1 ? code.last.size() / 1024 : 2)
        << "pieces the end's " << code.last.size() << " bytes were set in";
    expectDrawnAsGivenWhole(*shown.list, code.start + code.block + code.last + code.end);
}

// A code block of 1,200 lines that goes on a line a frame: each frame places the lines of what was added
// and of the block's last line, keeping the rest of the block's layout, not every line of the block.
TEST_F(AnswerIntake, ALineAddedToALongCodeBlockPlacesOnlyTheLinesAtItsEnd) {
    const Shape shape = code();
    auto shown = showList();
    shown.replay->feed(answerEvent("WIP", shape.start));
    shown.list->layoutIfNeeded();
    nextFrame(*shown.list);
    const std::string block = shape.added.substr(0, shape.added.find("```"));
    shown.replay->feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" + json(block) + "}"));
    shown.list->layoutIfNeeded();
    for (int frames = 0; takesIn(*shown.list) && frames < 200; ++frames) nextFrame(*shown.list);
    ASSERT_FALSE(takesIn(*shown.list));

    for (int i = 0; i < 5; ++i) {
        nextFrame(*shown.list);
        const std::size_t before = UIKit::NSLayoutManager::linesPlaced();
        shown.replay->feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":"int more = 1;\n"})"));
        shown.list->layoutIfNeeded();
        const std::size_t placed = UIKit::NSLayoutManager::linesPlaced() - before;
        EXPECT_GT(placed, 0u) << "append " << i;
        EXPECT_LT(placed, 50u) << "append " << i << ": lines placed for a block of 1,200";
    }
}

// A block the answer's first append brings whole (raw markup, a long paragraph) comes in a view not
// placed yet: a little of it shows at once and the rest is set beside the main thread once the list has
// measured the view, as a later append is. Taken in a frame's share at a time at the view's first
// measure, the main thread shapes all of it.
TEST_F(AnswerIntake, ANewBlockOfTheFirstAppendIsSetBesideTheMainThread) {
    std::string markup = "Here it is.\n\n<div class=\"raw\">\n";
    for (int i = 0; i < 200; ++i) markup += "<p>raw <b>markup</b> line " + std::to_string(i) + "</p>\n";
    markup += "</div>\n\nThat is the end.";
    std::string words = "Here it is.\n\n";
    for (int i = 0; words.size() < 20000; ++i) words += "word" + std::to_string(i % 1000) + " ";
    const Shape shapes[] = {{"raw markup", "", markup}, {"a paragraph", "", words}};
    for (const Shape& shape : shapes) {
        auto shown = showList();
        shown.replay->feed(answerEvent("WIP", shape.start));
        shown.list->layoutIfNeeded();
        nextFrame(*shown.list);
        const std::size_t atAppend = UIKit::NSLayoutManager::bytesShaped();
        shown.replay->feed(
            event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" + json(shape.added) + "}"));
        shown.list->layoutIfNeeded();
        EXPECT_LE(UIKit::NSLayoutManager::bytesShaped() - atAppend, 2 * TextIntake::smallBytes)
            << shape.name << ": the append's frame";
        int frames = 0;
        for (; takesIn(*shown.list) && frames < 200; ++frames) nextFrame(*shown.list);
        EXPECT_FALSE(takesIn(*shown.list)) << shape.name;
        EXPECT_LE(frames, 3) << shape.name;
        EXPECT_LE(UIKit::NSLayoutManager::bytesShaped() - atAppend, 2 * TextIntake::smallBytes)
            << shape.name << ": bytes shaped on the main thread for an append of " << shape.added.size();
        EXPECT_LE(shown.list->distanceToBottom(), 1) << shape.name;
    }
}

// A table of 300 rows and 12 columns arriving in appends of 8 KB: its cells are measured beside the
// main thread, which makes a row only once the worker has measured it, so it shapes none of their texts
// to measure them; and once the answer has ended the table draws as the same answer given whole, whose
// cells are measured on the main thread.
TEST_F(AnswerIntake, TheCellsOfALargeStreamedTableAreMeasuredBesideTheMainThread) {
    const std::string start = "The table:\n\n";
    const std::string table = wideTable(300);
    const std::string end = "\nThat is the end.";
    auto paced = startAnswer(start);
    appendInPieces(paced, table, 8 * 1024);
    paced.replay->feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" + json(end) + "}"));
    paced.replay->feed(event(R"({"p":"response/status","o":"SET","v":"FINISHED"})"));
    paced.replay->finish();
    paced.list->layoutIfNeeded();
    auto* streamed = tableIn(*paced.list);
    ASSERT_NE(streamed, nullptr);
    for (int frames = 0; streamed->inner().rowCount() < 301 && frames < 400; ++frames) nextFrame(*paced.list);
    for (int frames = 0; takesIn(*paced.list) && frames < 200; ++frames) nextFrame(*paced.list);
    ASSERT_EQ(streamed->inner().rowCount(), 301u);
    EXPECT_EQ(streamed->inner().bytesMeasuredHere(), 0u) << "bytes of cell text shaped on the main thread";

    UIKit::detail::ParagraphLayoutCache::clear();
    auto whole = showList();
    whole.replay->feed(answerEvent("FINISHED", start + table + end));
    whole.replay->finish();
    whole.list->layoutIfNeeded();
    auto* atOnce = tableIn(*whole.list);
    ASSERT_NE(atOnce, nullptr);
    ASSERT_EQ(atOnce->inner().rowCount(), 301u);
    EXPECT_GT(atOnce->inner().bytesMeasuredHere(), table.size() / 4) << "the whole one is measured here";

    const auto a = answerPicture(*paced.list);
    const auto b = answerPicture(*whole.list);
    ASSERT_TRUE(a && b);
    ASSERT_GT(a->pixelHeight(), 300 * 20);
    ASSERT_EQ(a->pixelWidth(), b->pixelWidth());
    ASSERT_EQ(a->pixelHeight(), b->pixelHeight());
    EXPECT_TRUE(a->pixels() == b->pixels());
}

// A paragraph of 30 KB, alone and after a short one in the same text, and one of 1,000 citation badges,
// written in appends of 2 KB: a text view that takes in more of its last paragraph places the lines of
// what it added, keeping those of the lines before
// (placed again at every append, the main thread places each line about as many times as appends come
// after it); once the answer has ended it draws as the same answer given whole.
TEST_F(AnswerIntake, AParagraphGrowingByAppendsPlacesItsLinesOnce) {
    std::string words;
    for (int i = 0; words.size() < 30000; ++i) words += "word" + std::to_string(i % 1000) + " ";
    std::string citations;
    for (int i = 1; i <= 1000; ++i)
        citations += "Fact " + std::to_string(i) + " [citation:" + std::to_string(i) + "]. ";
    const Shape shapes[] = {{"a paragraph", "A long paragraph: ", words},
                            {"a paragraph after another", "First words.\n\nA long paragraph: ", words},
                            {"citations", "Cited: ", citations}};
    const std::string end = "\n\nThat is the end.";
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        auto paced = startAnswer(shape.start);
        const std::size_t before = UIKit::NSLayoutManager::linesPlaced();
        appendInPieces(paced, shape.added, 2048, 2);
        for (int frames = 0; takesIn(*paced.list) && frames < 200; ++frames) nextFrame(*paced.list);
        auto* text = longestTextIn(*paced.list);
        ASSERT_NE(text, nullptr);
        const std::size_t lines = text->layoutManager().numberOfLines();
        ASSERT_GT(lines, 300u);
        EXPECT_LT(UIKit::NSLayoutManager::linesPlaced() - before, 2 * lines)
            << "lines placed on the main thread for a paragraph of " << lines;
        ASSERT_NO_FATAL_FAILURE(endAnswer(paced, end));
        expectDrawnAsGivenWhole(*paced.list, shape.start + shape.added + end);
    }
}

// A paragraph of 30 KB of numbered words written in appends of 8 KB, one a frame, whose last words come
// with the answer's end in one batch: from that batch until the last words are drawn, the main thread
// tables the character offsets of what the end added only, not of the whole paragraph again for each
// layout it makes of it; the answer then draws as the same answer given whole.
TEST_F(AnswerIntake, TheAnswersEndIndexesOnlyWhatItAddedToALongParagraph) {
    std::string words;
    for (int i = 0; words.size() < 30000; ++i) words += "word" + std::to_string(i % 1000) + " ";
    const std::string start = "Here is all of it at once.\n\n";
    const std::string all = start + words + "\n\nThat is the end.";
    const std::size_t last = all.size() - 100;
    auto paced = startAnswer(all.substr(0, 8 * 1024));
    appendInPieces(paced, all.substr(8 * 1024, last - 8 * 1024), 8 * 1024);
    const std::size_t before = UIKit::NSLayoutManager::bytesIndexed();
    paced.replay->feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" + json(all.substr(last)) +
                             "}") +
                       event(R"({"p":"response/status","o":"SET","v":"FINISHED"})"));
    paced.replay->finish();
    paced.list->layoutIfNeeded();
    for (int frames = 0; takesIn(*paced.list) && frames < 200; ++frames) nextFrame(*paced.list);
    ASSERT_FALSE(takesIn(*paced.list));
    EXPECT_LT(UIKit::NSLayoutManager::bytesIndexed() - before, 4 * 1024u)
        << "bytes of offsets tabled on the main thread for an end that added 100";
    expectDrawnAsGivenWhole(*paced.list, all);
}

// A paragraph of 1,000 citations written in appends of 8 KB: its numbers fit a line, are never broken
// within, and are given pango as no ranges against hyphens (a range each made setting the paragraph
// about half again as costly, beside the main thread and on it), while a number longer than a line
// still is; once the answer has ended it draws as the same answer given whole.
TEST_F(AnswerIntake, TheNumbersOfAParagraphOfCitationsCostItsSettingNoRangesAgainstHyphens) {
    std::string citations;
    for (int i = 1; i <= 1000; ++i)
        citations += "Fact " + std::to_string(i) + " [citation:" + std::to_string(i) + "]. ";
    const std::string longNumber(80, '7');
    auto paced = startAnswer("Cited: ");
    const std::size_t before = UIKit::NSLayoutManager::unhyphenatedRanges();
    appendInPieces(paced, citations + longNumber + " and more.", 8 * 1024);
    const std::string end = "\n\nThat is the end.";
    ASSERT_NO_FATAL_FAILURE(endAnswer(paced, end));
    const std::size_t ranges = UIKit::NSLayoutManager::unhyphenatedRanges() - before;
    EXPECT_GT(ranges, 0u) << "the number longer than a line takes no hyphen";
    EXPECT_LT(ranges, 100u) << "ranges against hyphens given pango for 1,000 numbers";
    expectDrawnAsGivenWhole(*paced.list, "Cited: " + citations + longNumber + " and more." + end);
}

// A large streamed table that has made every row it was given when the answer's end comes with its last
// 8 KB of rows: those rows too are measured beside the main thread and made a frame's share at a time,
// not all in the turn the end comes in, and the table then draws as the same answer given whole.
TEST_F(AnswerIntake, TheLastRowsOfATableThatCaughtUpComeOverFramesWhenTheAnswerEnds) {
    const std::string start = "The table:\n\n";
    const std::string table = wideTable(300);
    const std::string end = "\nThat is the end.";
    const std::size_t last = table.size() - 8 * 1024;
    auto paced = startAnswer(start);
    appendInPieces(paced, table.substr(0, last), 8 * 1024);
    auto* streamed = tableIn(*paced.list);
    ASSERT_NE(streamed, nullptr);
    // Every row given is made once a frame makes none more.
    for (std::size_t made = SIZE_MAX, frames = 0; frames < 400 && streamed->inner().rowCount() != made;
         ++frames) {
        made = streamed->inner().rowCount();
        nextFrame(*paced.list);
    }
    const std::size_t caughtUp = streamed->inner().rowCount();
    ASSERT_LT(caughtUp, 280u);

    paced.replay->feed(event(R"({"p":"response/fragments/-1/content","o":"APPEND","v":)" +
                             json(table.substr(last) + end) + "}") +
                       event(R"({"p":"response/status","o":"SET","v":"FINISHED"})"));
    paced.replay->finish();
    paced.list->layoutIfNeeded();
    EXPECT_LE(streamed->inner().rowCount() - caughtUp, 24u) << "rows made in the turn the end came in";
    for (int frames = 0; streamed->inner().rowCount() < 301 && frames < 400; ++frames) nextFrame(*paced.list);
    for (int frames = 0; takesIn(*paced.list) && frames < 200; ++frames) nextFrame(*paced.list);
    ASSERT_EQ(streamed->inner().rowCount(), 301u);
    EXPECT_EQ(streamed->inner().bytesMeasuredHere(), 0u) << "bytes of cell text shaped on the main thread";
    expectDrawnAsGivenWhole(*paced.list, start + table + end);
}

// A table of 300 rows streamed in appends of 2 KB into a list on screen that follows the answer's end:
// each frame shows the rows it made, and their cells show the texts the worker measured beside the main
// thread at another width, which the main thread does not shape again, however many rows came before;
// the table then draws as the same answer given whole.
TEST_F(AnswerIntake, RowsOfAStreamedTableShowTheCellTextsTheWorkerSet) {
    const std::string start = "The table:\n\n";
    const std::string table = wideTable(300);
    const std::string end = "\nThat is the end.";
    auto paced = showList();
    UIKit::UIWindow window({0, 0, 393, 760});
    window.setHidden(false);
    window.addSubview(paced.list);
    paced.replay->feed(answerEvent("WIP", start));
    paced.list->layoutIfNeeded();
    nextFrame(*paced.list);
    // The first rows are few enough to be made at once, measured on the main thread.
    const std::size_t first = 8 * 1024;
    appendInPieces(paced, table.substr(0, first), 2048);
    auto* streamed = tableIn(*paced.list);
    ASSERT_NE(streamed, nullptr);
    const std::size_t before = UIKit::NSLayoutManager::bytesShaped();
    std::size_t most = 0;
    for (std::size_t at = first, frames = 0; at < table.size() || streamed->inner().rowCount() < 301;
         ++frames) {
        ASSERT_LT(frames, 400u) << "the table makes its rows";
        const std::size_t shaped = UIKit::NSLayoutManager::bytesShaped();
        if (at < table.size()) {
            appendInPieces(paced, table.substr(at, 2048), 2048);
            at += 2048;
        } else {
            nextFrame(*paced.list);
        }
        most = std::max(most, UIKit::NSLayoutManager::bytesShaped() - shaped);
    }
    EXPECT_FALSE(streamed->inner().rows().empty());
    EXPECT_LT(UIKit::NSLayoutManager::bytesShaped() - before, table.size() / 100)
        << "bytes shaped on the main thread once the table had rows";
    EXPECT_LT(most, 128u) << "bytes shaped on the main thread in a frame";
    ASSERT_NO_FATAL_FAILURE(endAnswer(paced, end));
    expectDrawnAsGivenWhole(*paced.list, start + table + end);
}

// A table of 300 rows arriving in appends of 8 KB, a frame after each: every pass sends the cells of
// rows to come to be measured beside the main thread only as far as a few passes ahead of the rows it
// makes, so that what a frame prepares follows what it makes, not what has arrived.
TEST_F(AnswerIntake, AStreamedTableSendsItsCellsToBeMeasuredAFewPassesAhead) {
    const std::string table = wideTable(300);
    auto paced = startAnswer("The table:\n\n");
    std::size_t most = 0;
    for (std::size_t at = 0; at < table.size(); at += 8 * 1024) {
        appendInPieces(paced, table.substr(at, 8 * 1024), 8 * 1024);
        if (auto* streamed = tableIn(*paced.list)) most = std::max(most, streamed->inner().rowsSentAhead());
    }
    auto* streamed = tableIn(*paced.list);
    ASSERT_NE(streamed, nullptr);
    for (int frames = 0; streamed->inner().rowCount() < 301 && frames < 400; ++frames) {
        nextFrame(*paced.list);
        most = std::max(most, streamed->inner().rowsSentAhead());
    }
    EXPECT_EQ(streamed->inner().rowCount(), 301u);
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, 40u) << "rows sent to be measured and not made";
}

}  // namespace AnswerIntakeTests
