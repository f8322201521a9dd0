// The keys a desktop user presses in a one-line field and in a text view, delivered as the window
// host delivers them: the clipboard shortcuts, Delete, Home and End, the arrows with Shift and
// Ctrl, Up and Down over lines; the field scrolling to its caret, secure text as dots, the number
// pad, and the keyboard panel in light and dark.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/HostInput.hpp"
#include "platform/host/KeyboardPanel.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/UITextField.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "tests/support/HostEvents.hpp"

namespace TextKeysTests {
using namespace UIKit;
using VtTest::HostEvent;
using K = VtTest::HostKey;

namespace {

const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // 8 UTF-16 units
const std::string kFlag = "\U0001F1EB\U0001F1F7";                          // 4 UTF-16 units

HostEvent key(K which, bool ctrl = false, bool shift = false) {
    return VtTest::hostKey(which, ctrl, shift);
}
HostEvent ctrl(K which) {
    return key(which, true);
}
HostEvent shift(K which) {
    return key(which, false, true);
}
HostEvent ctrlShift(K which) {
    return key(which, true, true);
}

class TextKeys : public ::testing::Test {
  protected:
    TextKeys() : window({0, 0, 393, 852}) {
        window.setHidden(false);
        field = UITextField::make({20, 100, 300, 40});
        field->setFont(UIFont::systemFont(17));
        textView = UITextView::make({20, 200, 300, 300});
        textView->setFont(UIFont::systemFont(17));
        window.addSubview(field);
        window.addSubview(textView);
        window.layoutIfNeeded();
    }
    void TearDown() override {
        if (auto* r = UIResponder::currentFirstResponder()) r->resignFirstResponder();
        UIKeyboard::reset();
    }
    void send(const HostEvent& e) { input.handle(e, {&window}, now += 0.1); }
    void click(const UIView& view) {
        for (const auto& e : VtTest::hostClick(view, window)) send(e);
        window.layoutIfNeeded();
    }
    void type(const std::string& text) { send(VtTest::hostText(text)); }
    void shortcut(char letter) { send(VtTest::hostShortcut(letter)); }

    UIWindow window;
    std::shared_ptr<UITextField> field;
    std::shared_ptr<UITextView> textView;
    Render::detail::HostInput input{1};
    double now = 1;
};

// The columns of a picture with ink (darker than mid grey) in them: the first and one past the last.
std::pair<int, int> inkColumns(const UIImage& image) {
    int first = image.pixelWidth(), last = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const CGColor c = image.pixelColor(x, y);
            if (c.alpha > 0.5 && c.red + c.green + c.blue < 1.5) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    return {first, last + 1};
}

std::shared_ptr<const UIImage> pictureOf(UIView& view) {
    return Render::Snapshot::ofView(view, 1, CGColor{1, 1, 1, 1});
}

}  // namespace

// A code or a password is pasted into a field with Ctrl+V; select all, copy and cut work as in the
// text view. Secure text is pasted but never copied or cut, and Ctrl with the arrows goes to its ends.
TEST_F(TextKeys, AFieldTakesPasteCopyCutAndSelectAllButSecureTextIsNotCopied) {
    auto& board = UIPasteboard::general();
    click(*field);
    ASSERT_TRUE(field->isEditing());
    board.setString("482915");
    shortcut('v');
    EXPECT_EQ(field->text(), "482915");
    shortcut('a');
    EXPECT_EQ(field->selectedRange(), (NSRange{0, 6}));
    board.setString("other");
    shortcut('c');
    EXPECT_EQ(board.string(), "482915");
    board.setString("other");
    shortcut('x');
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(board.string(), "482915");
    board.setString("two\nlines");
    shortcut('v');
    EXPECT_EQ(field->text(), "two lines") << "one line: a pasted line break is a space";

    field->setText("");
    field->traits.isSecureTextEntry = true;
    board.setString("correct horse battery");
    shortcut('v');
    EXPECT_EQ(field->text(), "correct horse battery");
    board.setString("other");
    shortcut('a');
    shortcut('c');
    shortcut('x');
    EXPECT_EQ(board.string(), "other") << "secure text never reaches the pasteboard";
    EXPECT_EQ(field->text(), "correct horse battery");
    send(key(K::end));
    send(ctrl(K::left));
    EXPECT_EQ(field->selectedRange(), (NSRange{0, 0})) << "the words of secure text are not told apart";
}

// The caret keys, the same in a field and in a text view: whole characters, words, the ends of the
// line and of the text, Shift growing the selection round its fixed end.
TEST_F(TextKeys, CaretKeysInAFieldAndATextView) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t caret;
        std::vector<HostEvent> keys;
        std::string after;
        NSRange selection;
    };
    const std::string words = "one two, three";
    const Case cases[] = {
        {"Delete takes the character after whole",
         "a" + kFamily + "b",
         1,
         {key(K::deleteForward)},
         "ab",
         {1, 0}},
        {"Delete at the end does nothing", "ab", 2, {key(K::deleteForward)}, "ab", {2, 0}},
        {"Shift+Right selects a flag whole",
         "a" + kFlag + "b",
         1,
         {shift(K::right)},
         "a" + kFlag + "b",
         {1, 4}},
        {"then Delete takes the selection",
         "a" + kFlag + "b",
         1,
         {shift(K::right), key(K::deleteForward)},
         "ab",
         {1, 0}},
        {"Home", "hello world", 5, {key(K::home)}, "hello world", {0, 0}},
        {"End", "hello world", 5, {key(K::end)}, "hello world", {11, 0}},
        {"Shift+Home, then Shift+Right",
         "hello world",
         5,
         {shift(K::home), shift(K::right)},
         "hello world",
         {1, 4}},
        {"Left ends a selection at its start",
         "hello world",
         11,
         {shift(K::left), shift(K::left), key(K::left)},
         "hello world",
         {9, 0}},
        {"Right ends a selection at its end",
         "hello world",
         2,
         {shift(K::right), key(K::right)},
         "hello world",
         {3, 0}},
        {"Ctrl+Left goes back by words", words, 14, {ctrl(K::left), ctrl(K::left)}, words, {4, 0}},
        {"Ctrl+Right goes on by words", words, 0, {ctrl(K::right), ctrl(K::right)}, words, {7, 0}},
        {"Ctrl+Shift+Left selects the last word", words, 14, {ctrlShift(K::left)}, words, {9, 5}},
        {"Ctrl+Backspace deletes the word before", words, 14, {ctrl(K::backspace)}, "one two, ", {9, 0}},
        {"Ctrl+Delete deletes the word after", words, 0, {ctrl(K::deleteForward)}, " two, three", {0, 0}},
        {"Ctrl+End", words, 3, {ctrl(K::end)}, words, {14, 0}},
        {"Ctrl+Shift+Home", words, 3, {ctrlShift(K::home)}, words, {0, 3}},
    };
    const auto check = [&](auto& input, const char* kind) {
        click(input);
        ASSERT_TRUE(input.isFirstResponder()) << kind;
        for (const auto& c : cases) {
            input.setText(c.text);
            input.setSelectedRange({c.caret, 0});
            for (const auto& e : c.keys) send(e);
            EXPECT_EQ(input.text(), c.after) << kind << ": " << c.name;
            EXPECT_EQ(input.selectedRange(), c.selection) << kind << ": " << c.name;
        }
    };
    check(*field, "field");
    check(*textView, "text view");
}

// Up and Down go to the line above and below, keeping to the column they started from; past the
// first or last line they go to the start or end. Home and End stay on a wrapped line.
TEST_F(TextKeys, UpDownHomeAndEndFollowTheLinesOfATextView) {
    click(*textView);
    textView->setText("abcdefgh\nab\nabcdefgh");
    textView->setSelectedRange({6, 0});
    send(key(K::down));
    EXPECT_EQ(textView->selectedRange(), (NSRange{11, 0})) << "the short line's end, before its break";
    send(key(K::down));
    EXPECT_EQ(textView->selectedRange(), (NSRange{18, 0})) << "back in the starting column";
    send(key(K::down));
    EXPECT_EQ(textView->selectedRange(), (NSRange{20, 0})) << "below the last line: the end";
    send(key(K::up));
    EXPECT_EQ(textView->selectedRange(), (NSRange{11, 0}));
    send(key(K::up));
    EXPECT_EQ(textView->selectedRange(), (NSRange{6, 0})) << "the starting column still";
    send(key(K::up));
    EXPECT_EQ(textView->selectedRange(), (NSRange{0, 0})) << "above the first line: the start";
    send(shift(K::down));
    EXPECT_EQ(textView->selectedRange(), (NSRange{0, 11})) << "Shift+Down selects down to the kept column";
    send(key(K::right));
    send(key(K::up));
    EXPECT_EQ(textView->selectedRange(), (NSRange{2, 0})) << "an arrow across sets a new column";

    textView->setText(
        "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho");
    window.layoutIfNeeded();
    const auto lines = textView->layoutManager().lineCharacterRanges();
    ASSERT_GE(lines.size(), 2u) << "the text wraps";
    textView->setSelectedRange({2, 0});
    send(key(K::end));
    const std::size_t end = textView->selectedRange().location;
    EXPECT_GT(end, 2u);
    EXPECT_LT(end, lines[1].location) << "End stays on the first line";
    EXPECT_EQ(textView->caretRect().minY(), textView->caretRectAt(2).minY());
    textView->setSelectedRange({lines[1].location + 3, 0});
    send(key(K::home));
    EXPECT_EQ(textView->selectedRange(), (NSRange{lines[1].location, 0}))
        << "Home goes to the second line's start";
}

// A field scrolls sideways to keep its caret in view: what Backspace takes at the end of a long
// number is seen to go, and Home brings the start back.
TEST_F(TextKeys, AFieldScrollsToItsCaret) {
    click(*field);
    for (int i = 0; i < 8; ++i) type("1234567890");
    const CGRect frame = field->convertRectTo(field->bounds(), nullptr);
    const auto caret = field->caretRectInWindow();
    ASSERT_TRUE(caret);
    EXPECT_LE(caret->maxX(), frame.maxX());
    EXPECT_GT(caret->minX(), frame.midX()) << "the caret at the end of the number, at the right";
    const auto before = pictureOf(*field);
    send(key(K::backspace));
    EXPECT_EQ(field->text().size(), 79u);
    const auto after = pictureOf(*field);
    EXPECT_NE(before->pixels(), after->pixels()) << "the digit taken is seen to go";

    send(key(K::home));
    EXPECT_LT(field->caretRectInWindow()->minX(), frame.minX() + 2);
    type("X");
    EXPECT_EQ(field->text().substr(0, 2), "X1");
    EXPECT_NE(pictureOf(*field)->pixels(), after->pixels());
}

// Secure text shows one dot per character, however many UTF-16 units the character takes.
TEST_F(TextKeys, SecureTextShowsOneDotPerCharacter) {
    auto other = UITextField::make({20, 150, 300, 40});
    other->setFont(UIFont::systemFont(17));
    window.addSubview(other);
    field->traits.isSecureTextEntry = true;
    other->traits.isSecureTextEntry = true;
    click(*field);
    type(
        "pa\U0001F600ss\U0001F511"
        "12");
    click(*other);
    type("abcdefgh");
    other->resignFirstResponder();
    const auto eight = inkColumns(*pictureOf(*other));
    const auto emoji = inkColumns(*pictureOf(*field));
    ASSERT_GT(eight.second - eight.first, 40) << "eight dots show";
    EXPECT_EQ(emoji, eight) << "8 characters, 10 UTF-16 units: 8 dots";
}

// The phone's number pad types digits only; pasted text is taken as it is.
TEST_F(TextKeys, ANumberPadTypesDigitsOnly) {
    field->traits.keyboardType = UIKeyboardType::numberPad;
    click(*field);
    type("1a2");
    type("3-4 ");
    type("\u00E9");
    EXPECT_EQ(field->text(), "1234");
    UIPasteboard::general().setString("+86 5");
    shortcut('v');
    EXPECT_EQ(field->text(), "1234+86 5");
}

// The keyboard panel takes the light or dark look of the input it types into.
TEST_F(TextKeys, TheKeyboardPanelFollowsDarkMode) {
    const int width = 393, height = 852;
    const auto bottom = [&] {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0xFFFFFFFF);
        Render::detail::drawKeyboardPanel(pixels, width, height, 1);
        return std::make_pair(pixels.front(), pixels.back());
    };
    click(*field);
    ASSERT_TRUE(UIKeyboard::isVisible());
    const auto light = bottom();
    EXPECT_EQ(light.first, 0xFFFFFFFFu) << "the top of the screen is not the keyboard's";
    EXPECT_EQ(light.second, 0xFFD1D3D9u);
    window.setOverrideUserInterfaceStyle(UIUserInterfaceStyle::dark);
    const auto dark = bottom();
    EXPECT_EQ(dark.second, 0xFF2C2C2Eu) << "a dark panel under a dark screen";
}

}  // namespace TextKeysTests
