/*
 * Edits a text view through the calls that keys, input methods, the pasteboard and a long press
 * make, and checks text, selection and delegate calls after each. A recording delegate notes what
 * it was asked and what changed, and refuses a lone line feed, which shows whether an edit went
 * through it. Ranges count UTF-16 units. First responder, keyboard, application and pasteboard are
 * shared between tests; TearDown clears the first three, so a test sets the pasteboard text it
 * depends on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace TextEditingTests {
using namespace UIKit;

namespace {

struct ChangeRecorder : UITextViewDelegate {
    std::vector<std::string> changes;
    std::vector<std::string> asked;
    // Refuses only a text that is exactly one line feed. Longer text that contains one, such as
    // "a\nb", is let through.
    bool textViewShouldChangeTextIn(UITextView&, NSRange, std::string_view s) override {
        asked.emplace_back(s);
        return s != "\n";
    }
    void textViewDidChange(UITextView& v) override { changes.push_back(v.text()); }
};

class TextEditingTest : public ::testing::Test {
  protected:
    TextEditingTest() : window({0, 0, 393, 852}) {
        window.setHidden(false);
        tv = UITextView::make({10, 100, 300, 200});
        recorder = std::make_shared<ChangeRecorder>();
        tv->delegate = recorder;
        window.addSubview(tv);
    }
    void TearDown() override {
        // The responder steps down while the text view is still there, before the keyboard and
        // application state are reset.
        if (auto* r = UIResponder::currentFirstResponder()) r->resignFirstResponder();
        UIKeyboard::reset();
        UIApplication::shared().reset();
    }
    UIWindow window;
    std::shared_ptr<UITextView> tv;
    std::shared_ptr<ChangeRecorder> recorder;
};

}  // namespace

// An input method composes in place: each composition replaces the previous one, the delegate
// hears every step without being asked, and the commit replaces the composition through the
// delegate like typing.
TEST_F(TextEditingTest, InputMethodCompositionStandsInTheTextUntilCommitted) {
    ASSERT_TRUE(tv->becomeFirstResponder());
    tv->insertText("ab");
    // Puts the caret between a and b, so the composition has text on both sides that must stay
    // untouched.
    tv->setSelectedRange({1, 0});
    // Typing "ab" has already asked the delegate; clearing leaves only what the composition
    // causes.
    recorder->asked.clear();
    tv->setMarkedText("n", {1, 0});
    EXPECT_EQ(tv->text(), "anb");
    tv->setMarkedText("ni", {2, 0});
    tv->setMarkedText("你好", {1, 0});
    EXPECT_EQ(tv->text(), "a你好b");
    ASSERT_TRUE(tv->markedTextRange());
    // The marked range counts in the whole text, while the selection passed to setMarkedText
    // counts within the composition: start 1 plus 1 gives the caret at 2.
    EXPECT_EQ(*tv->markedTextRange(), (NSRange{1, 2}));
    EXPECT_EQ(tv->selectedRange(), (NSRange{2, 0})) << "the cursor inside the composition";
    EXPECT_TRUE(recorder->asked.empty()) << "a composition is not final: the delegate is not asked";
    EXPECT_EQ(recorder->changes.back(), "a你好b");
    // Keys that edit belong to the input method while it composes.
    tv->deleteBackward();
    EXPECT_EQ(tv->text(), "a你好b");

    tv->insertText("你好!");
    EXPECT_EQ(tv->text(), "a你好!b");
    EXPECT_FALSE(tv->hasMarkedText());
    // The commit replaces the two composed characters with three, so the caret ends at 1 + 3 = 4.
    EXPECT_EQ(tv->selectedRange(), (NSRange{4, 0}));
    EXPECT_EQ(recorder->asked, std::vector<std::string>{"你好!"});

    // A composition taken back leaves the text as it was.
    tv->setMarkedText("x", {1, 0});
    // An empty composition removes the marked text and ends composing, with nothing committed.
    tv->setMarkedText("", {0, 0});
    EXPECT_EQ(tv->text(), "a你好!b");
    EXPECT_FALSE(tv->hasMarkedText());
}

TEST_F(TextEditingTest, ReturnCommitsACompositionAndRespectsTheAutomaticReturnKey) {
    ASSERT_TRUE(tv->becomeFirstResponder());
    tv->traits.enablesReturnKeyAutomatically = true;
    tv->insertNewline();
    EXPECT_TRUE(recorder->asked.empty()) << "the return key is off while the text is empty";
    // With a composition in the text, Return has something to act on, so the first press commits
    // it and only the second asks for a line break.
    tv->setMarkedText("ka", {2, 0});
    tv->insertNewline();
    EXPECT_EQ(tv->text(), "ka");
    EXPECT_FALSE(tv->hasMarkedText()) << "Return commits the composition as shown";
    EXPECT_TRUE(recorder->asked.empty());
    tv->insertNewline();
    EXPECT_EQ(recorder->asked, std::vector<std::string>{"\n"}) << "then it asks for a line break";
    EXPECT_EQ(tv->text(), "ka") << "which the delegate refused";
}

TEST_F(TextEditingTest, SelectionCopyCutAndPasteGoThroughThePasteboard) {
    ASSERT_TRUE(tv->becomeFirstResponder());
    tv->insertText("hello 🙂 world");
    tv->setSelectedRange({6, 0});
    // Moves one end of the selection a character at a time, forward for positive counts and
    // backward for negative ones.
    const auto extend = [&](int by) {
        for (; by != 0; by += by > 0 ? -1 : 1) tv->moveCaret(UITextStep::character, by > 0, true);
    };
    extend(1);
    EXPECT_EQ(tv->selectedRange(), (NSRange{6, 2})) << "one code point: the emoji's two units";
    extend(2);
    // In characters the moves add up to 1 + 2 - 4 = -1 from the anchor at 6. The free end crosses
    // the anchor and stops at 5, which leaves {5, 1}.
    extend(-4);
    EXPECT_EQ(tv->selectedRange(), (NSRange{5, 1})) << "the selection turns round its anchor";
    tv->setSelectedRange({0, 5});
    tv->copy();
    EXPECT_EQ(UIPasteboard::general().string(), "hello");
    tv->setSelectedRange({tv->textStorage().length(), 0});
    tv->paste();
    EXPECT_EQ(tv->text(), "hello 🙂 worldhello");
    tv->selectAll();
    EXPECT_EQ(tv->selectedRange(), tv->textStorage().fullRange());
    tv->cut();
    EXPECT_EQ(tv->text(), "");
    EXPECT_EQ(UIPasteboard::general().string(), "hello 🙂 worldhello");

    // A pasted line feed alone is asked for like Return; text with line breaks is not special.
    recorder->asked.clear();
    UIPasteboard::general().setString("\n");
    // The delegate refuses this one, so the text stays empty and the next paste gives exactly
    // "a\nb".
    tv->paste();
    UIPasteboard::general().setString("a\nb");
    tv->paste();
    EXPECT_EQ(recorder->asked, (std::vector<std::string>{"\n", "a\nb"}));
    EXPECT_EQ(tv->text(), "a\nb");
}

// A finger held on the text shows the edit menu of what applies now; the chosen entry runs.
// Read-only text leaves the press alone.
TEST_F(TextEditingTest, ALongPressShowsTheEditActionsThatApply) {
    struct Row {
        const char* name;
        NSRange selection;
        bool clipboard;
        bool editable;
        std::vector<std::string> titles;
    };
    // The text is 11 units long. A bare caret offers no Cut or Copy, an empty clipboard no Paste,
    // and a full selection no Select All.
    const std::vector<Row> rows{
        {"caret, empty clipboard", {2, 0}, false, true, {"Select All"}},
        {"selection, clipboard", {0, 5}, true, true, {"Cut", "Copy", "Paste", "Select All"}},
        {"all selected", {0, 11}, false, true, {"Cut", "Copy"}},
        {"read only", {0, 5}, true, false, {}},
    };
    double now = 10;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        tv->setEditable(row.editable);
        // Set again for each row, since an earlier row's Cut has taken text away; the selection is
        // placed after it.
        tv->setText("hello world");
        tv->setSelectedRange(row.selection);
        UIPasteboard::general().setString(row.clipboard ? "clip" : "");
        const CGPoint at{100, 150};
        window.sendTouch(1, UITouchPhase::began, at, now);
        // The press is recognised by time alone: the finger stays where it is while the window's
        // touch time moves on by 0.6 seconds.
        window.advanceTouchTime(now + 0.6);
        window.sendTouch(1, UITouchPhase::ended, at, now + 0.7);
        now += 2;
        const auto menu = UIButtonMenuPresentation::presented();
        std::vector<std::string> titles;
        if (menu)
            for (const auto& action : menu->menu().flattenedActions()) titles.push_back(action->title);
        EXPECT_EQ(titles, row.titles);
        if (!menu) continue;
        if (row.titles.front() == "Cut") {
            const auto& cut = menu->rows().front();
            // Touches are sent in window coordinates, so the entry's bounds are converted before
            // its middle is tapped.
            const auto frame = cut->convertRectTo(cut->bounds(), nullptr);
            window.sendTouch(1, UITouchPhase::began, {frame.midX(), frame.midY()}, now);
            window.sendTouch(1, UITouchPhase::ended, {frame.midX(), frame.midY()}, now + 0.05);
            now += 1;
            EXPECT_EQ(tv->text(), row.selection.length == 11 ? "" : " world");
            EXPECT_EQ(UIPasteboard::general().string(), row.selection.length == 11 ? "hello world" : "hello");
        }
        // Asks again which menu is up, because the tap on Cut may have closed it. One still open
        // would be in the way of the next row's press.
        if (auto shown = UIButtonMenuPresentation::presented()) shown->dismiss();
    }
}

TEST_F(TextEditingTest, ThePasteboardBackendCanBeReplaced) {
    // Reading gives a fixed text and writing goes to a separate string, so the test can tell the
    // two directions apart.
    struct Fixed : UIPasteboard::Backend {
        std::string* sink;
        explicit Fixed(std::string* s) : sink(s) {}
        std::optional<std::string> string() const override { return "from the desktop"; }
        void setString(const std::string& text) override { *sink = text; }
    };
    std::string written;
    auto& board = UIPasteboard::general();
    const int before = board.changeCount();
    // setBackend hands over the old backend, which is kept to be put back below. That has to
    // happen before the test ends, because the new one points at the local string.
    auto previous = board.setBackend(std::make_unique<Fixed>(&written));
    board.setString("out");
    EXPECT_EQ(written, "out");
    EXPECT_EQ(board.string(), "from the desktop");
    // One setString counts as one change; swapping the backend does not count.
    EXPECT_EQ(board.changeCount(), before + 1);
    board.setBackend(std::move(previous));
    EXPECT_NE(board.string(), "from the desktop");
}

TEST_F(TextEditingTest, CaretInWindowCoordinatesForTheCandidateWindow) {
    ASSERT_TRUE(tv->becomeFirstResponder());
    tv->insertText("x");
    const auto caret = tv->caretRectInWindow();
    ASSERT_TRUE(caret);
    EXPECT_GE(caret->minX(), 10);
    EXPECT_GE(caret->minY(), 100);
    // The view's top is at 100 in the window, so a caret on the first line has to start within the
    // next 40 points.
    EXPECT_LT(caret->minY(), 140);
    // Without a window there are no window coordinates, so the result is empty and not a rect at
    // zero.
    auto detached = UITextView::make({0, 0, 100, 50});
    EXPECT_FALSE(detached->caretRectInWindow());
}

}  // namespace TextEditingTests
