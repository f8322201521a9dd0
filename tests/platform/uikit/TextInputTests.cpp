/*
 * Checks how text views and text fields take typed text, focus, attributes and size, with the
 * on-screen keyboard following the focus. Delegates and control actions write what they are told
 * into string vectors, and the tests compare those logs with the text and selection that result.
 * First responder, keyboard, animation clock and application are shared by the whole process, so
 * the fixture puts them back after each test. Typing is sent straight to the view with insertText,
 * mostly after it has become first responder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIKeyboard.hpp"
#include "platform/uikit/UITextField.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace TextInputTests {
using namespace UIKit;

namespace {

// Logs each callback in the order it comes. A refused change still leaves its "shouldChange"
// entry, since that is written before allowChange is returned; what it must not leave is a
// "didChange".
struct TextRecorder : UITextViewDelegate {
    std::vector<std::string> calls;
    bool allowChange = true;
    bool textViewShouldBeginEditing(UITextView&) override { calls.push_back("shouldBegin"); return true; }
    void textViewDidBeginEditing(UITextView&) override { calls.push_back("didBegin"); }
    void textViewDidEndEditing(UITextView&) override { calls.push_back("didEnd"); }
    bool textViewShouldChangeTextIn(UITextView&, NSRange r, std::string_view s) override {
        calls.push_back("shouldChange " + std::to_string(r.location) + "," + std::to_string(r.length) + " '" +
                        std::string(s) + "'");
        return allowChange;
    }
    // Takes the view's text at the time of the call, so the log also proves that the change was
    // already in place when the delegate heard of it.
    void textViewDidChange(UITextView& v) override { calls.push_back("didChange " + v.text()); }
};

class TextInputTest : public ::testing::Test {
protected:
    TextInputTest() : window({0, 0, 393, 852}) { window.setHidden(false); }
    // Runs while the window member still exists. Focus goes first, because giving it up can itself
    // hide the keyboard and start an animation; only then are the keyboard and the clock reset.
    // The clock needs it because a test may leave it in stepped mode.
    void TearDown() override {
        if (auto* r = UIResponder::currentFirstResponder()) r->resignFirstResponder();
        UIKeyboard::reset();
        UIAnimationClock::setMode(UIAnimationClock::Mode::immediate);
        UIApplication::shared().reset();
    }
    UIWindow window;
};

}  // namespace

TEST_F(TextInputTest, TypingGoesThroughTheDelegateAndMovesTheCaret) {
    auto tv = UITextView::make({0, 0, 300, 200});
    auto d = std::make_shared<TextRecorder>();
    tv->delegate = d;
    window.addSubview(tv);
    ASSERT_TRUE(tv->becomeFirstResponder());
    tv->insertText("x");
    // Drops the entries for gaining focus and for "x", so that calls[0] below is the question
    // about "héllo".
    d->calls.clear();
    tv->insertText("héllo");
    tv->insertText(" 🙂");
    EXPECT_EQ(tv->text(), "xhéllo 🙂");
    // "x" is 1 unit, "héllo" 5 and the space 1, which with 2 for the emoji makes 9. Counting UTF-8
    // bytes would give another number.
    EXPECT_EQ(tv->selectedRange(), (NSRange{9, 0})) << "UTF-16 positions: the emoji counts two";
    // One deletion takes both units of the emoji; half a surrogate pair must never stay behind.
    tv->deleteBackward();
    EXPECT_EQ(tv->text(), "xhéllo ");
    // Units 1 to 5 of "xhéllo " are "héllo", so typing replaces the selection, leaves "xi " and
    // puts the caret at 2. The refused "no" is therefore asked about at 2,0.
    tv->setSelectedRange({1, 5});
    tv->insertText("i");
    EXPECT_EQ(tv->text(), "xi ");
    d->allowChange = false;
    tv->insertText("no");
    EXPECT_EQ(tv->text(), "xi ");
    EXPECT_EQ(d->calls[0], "shouldChange 1,0 'héllo'");
    EXPECT_EQ(d->calls[1], "didChange xhéllo");
    EXPECT_EQ(d->calls.back(), "shouldChange 2,0 'no'");
    // Setting text in code tells no delegate.
    d->calls.clear();
    tv->setText("set");
    EXPECT_TRUE(d->calls.empty());
    EXPECT_EQ(tv->selectedRange(), (NSRange{3, 0}));
    // With both flags false each step goes back one character and selects nothing: from 3 to 2,
    // then to 1.
    tv->moveCaret(UITextStep::character, false, false);
    tv->moveCaret(UITextStep::character, false, false);
    EXPECT_EQ(tv->selectedRange(), (NSRange{1, 0}));
    tv->resignFirstResponder();
    EXPECT_EQ(d->calls.back(), "didEnd");
}

TEST_F(TextInputTest, NotEditableViewsTakeNoFocusAndNoText) {
    auto tv = UITextView::make({0, 0, 300, 200});
    tv->setText("fixed");
    tv->setEditable(false);
    EXPECT_FALSE(tv->becomeFirstResponder());
    // Focus was refused just above, yet the text is sent anyway, so the view itself has to drop
    // it.
    tv->insertText("more");
    EXPECT_EQ(tv->text(), "fixed");
}

TEST_F(TextInputTest, MeasuresThroughTheTextSystem) {
    auto tv = UITextView::make({0, 0, 200, 50});
    tv->setFont(UIFont::systemFont(17));
    tv->setText("one");
    // The width of 200 limits the lines; the height of 0 sets no limit, as the results are taller.
    const CGSize one = tv->sizeThatFits({200, 0});
    tv->setText("one\ntwo\nthree");
    const CGSize three = tv->sizeThatFits({200, 0});
    const CGFloat line = UIFont::systemFont(17)->lineHeight();
    EXPECT_NEAR(one.height, line + 16, 2) << "one line plus the default insets of 8";
    // Both heights contain the same insets, so the difference is just the two added lines.
    EXPECT_NEAR(three.height - one.height, 2 * line, 2);
    EXPECT_EQ(tv->contentSize().height, three.height);
    // Longer text wraps at the width inside the insets.
    tv->setText(std::string(60, 'w') + " " + std::string(60, 'w'));
    // Half a line of margin keeps rounding from passing for a wrapped line.
    EXPECT_GT(tv->sizeThatFits({200, 0}).height, one.height + line / 2);
    tv->setTextContainerInset({0, 0, 0, 0});
    tv->textContainer().lineFragmentPadding = 0;
    tv->setText("");
    EXPECT_NEAR(tv->sizeThatFits({200, 0}).height, line, 1) << "an empty view is one line high";
    // Without scrolling the intrinsic height is the text's.
    tv->setScrollEnabled(false);
    tv->setText("a\nb");
    EXPECT_NEAR(tv->intrinsicContentSize().height, 2 * line, 2);
}

// The view is given the container alone and has to reach the layout manager and storage through
// it, so the links are made before the view. Text set on the view then shows up in the caller's
// own storage.
TEST_F(TextInputTest, UsesTheStackItWasMadeOn) {
    auto storage = std::make_shared<NSTextStorage>();
    auto lm = std::make_shared<NSLayoutManager>();
    auto container = NSTextContainer::make();
    container->lineFragmentPadding = 0;
    lm->addTextContainer(container);
    storage->addLayoutManager(lm);
    auto tv = UITextView::make({}, container);
    EXPECT_EQ(&tv->layoutManager(), lm.get());
    EXPECT_EQ(&tv->textStorage(), storage.get());
    tv->setText("shared");
    EXPECT_EQ(storage->string(), "shared");
}

TEST_F(TextInputTest, KeyboardNotificationsFollowTheFocus) {
    std::vector<std::string> seen;
    auto& center = Foundation::NotificationCenter::defaultCenter();
    // Declared after seen and so destroyed before it, which matters because the callbacks hold
    // seen by reference.
    std::vector<Foundation::NotificationCenter::Observation> obs;
    for (const char* n : {UIKeyboardWillShowNotification, UIKeyboardDidShowNotification, UIKeyboardWillHideNotification,
                          UIKeyboardDidHideNotification})
        obs.push_back(center.observe(Foundation::Notification::Name{n}, nullptr,
                                     [&](const Foundation::Notification& note) { seen.push_back(note.name.rawValue); }));
    // In this mode time moves only through advance, which lets the "will" and "did" notifications
    // be seen apart. Visibility already changes with the "will" one.
    UIAnimationClock::setMode(UIAnimationClock::Mode::stepped);
    auto field = UITextField::make({0, 0, 200, 40});
    auto tv = UITextView::make({0, 50, 200, 100});
    window.addSubview(field);
    window.addSubview(tv);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(UIKeyboard::isVisible());
    EXPECT_EQ(seen, (std::vector<std::string>{UIKeyboardWillShowNotification}));
    UIAnimationClock::advance(0.3);
    EXPECT_EQ(seen.back(), UIKeyboardDidShowNotification);
    // Focus moving between inputs keeps the keyboard up.
    ASSERT_TRUE(tv->becomeFirstResponder());
    // Still the two from showing: no hide and show pair is sent when the text view takes focus
    // from the field.
    EXPECT_EQ(seen.size(), 2u);
    tv->resignFirstResponder();
    EXPECT_FALSE(UIKeyboard::isVisible());
    EXPECT_EQ(seen.back(), UIKeyboardWillHideNotification);
    UIAnimationClock::advance(0.3);
    EXPECT_EQ(seen.back(), UIKeyboardDidHideNotification);
    // The hidden keyboard's top edge lies on the bottom edge of the 852 high window.
    EXPECT_EQ(UIKeyboard::frame().minY(), 852);
}

TEST_F(TextInputTest, FieldEditingEventsAndReturn) {
    struct FieldDelegate : UITextFieldDelegate {
        std::string refuse;
        int returns = 0;
        // Refuses only a replacement equal to refuse as a whole; text that merely contains it
        // passes.
        bool textFieldShouldChangeCharactersIn(UITextField&, NSRange, std::string_view s) override {
            return s != refuse;
        }
        bool textFieldShouldReturn(UITextField&) override { ++returns; return true; }
    };
    auto field = UITextField::make({0, 0, 200, 40});
    auto d = std::make_shared<FieldDelegate>();
    d->refuse = "x";
    field->delegate = d;
    window.addSubview(field);
    std::vector<std::string> events;
    field->addAction([&](UIControl&) { events.push_back("begin"); }, UIControlEvents::editingDidBegin);
    field->addAction([&](UIControl&) { events.push_back("changed"); }, UIControlEvents::editingChanged);
    field->addAction([&](UIControl&) { events.push_back("end"); }, UIControlEvents::editingDidEnd);
    field->addAction([&](UIControl&) { events.push_back("exit"); }, UIControlEvents::editingDidEndOnExit);
    field->insertText("ignored");
    EXPECT_EQ(field->text(), "") << "a field types only while editing";
    // A tap focuses it.
    window.sendTouch(1, UITouchPhase::began, {100, 20}, 1);
    window.sendTouch(1, UITouchPhase::ended, {100, 20}, 1.05);
    ASSERT_TRUE(field->isEditing());
    // The line break turns into a space, and the whole insertion counts as one change.
    field->insertText("a\nb");
    field->insertText("x");
    EXPECT_EQ(field->text(), "a b") << "one line; the refused text stays out";
    field->deleteBackward();
    EXPECT_EQ(field->text(), "a ");
    field->insertNewline();
    EXPECT_EQ(d->returns, 1);
    field->resignFirstResponder();
    // "begin" comes from the tap, the two "changed" from "a\nb" and the deletion, and "exit" from
    // the return key, ahead of "end". The text typed before focus and the refused "x" add nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "changed", "changed", "exit", "end"}));
}

TEST_F(TextInputTest, FieldSizeAndPlaceholder) {
    auto field = UITextField::make();
    field->setPlaceholder("Phone number");
    const CGSize withPlaceholder = field->intrinsicContentSize();
    EXPECT_GT(withPlaceholder.width, 50);
    EXPECT_NEAR(withPlaceholder.height, std::ceil(UIFont::systemFont(17)->lineHeight()), 1);
    field->setText("1");
    // Once there is text the width follows it, even though it is narrower than the placeholder.
    EXPECT_LT(field->intrinsicContentSize().width, withPlaceholder.width);
    field->clearButtonMode = UITextFieldViewMode::always;
    field->setFrame({0, 0, 200, 40});
    // The clear button must take more than 19 points of the 200 from the text.
    EXPECT_LT(field->textRectForBounds(field->bounds()).width(), 200 - 19);
}

TEST_F(TextInputTest, FieldDefaultAttributesRestyleTheTextAndTypingAttributesMarkNewText) {
    auto field = UITextField::make({0, 0, 200, 40});
    window.addSubview(field);
    field->setText("ab");
    NSAttributes style;
    style.font = UIFont::systemFont(20);
    style.foregroundColor = UIColor::red();
    style.kern = 1;
    field->setDefaultTextAttributes(style);
    EXPECT_EQ(field->font(), style.font);
    EXPECT_EQ(field->textColor(), UIColor::red());
    EXPECT_EQ(field->attributedText().attributesAt(0), field->defaultTextAttributes());
    EXPECT_EQ(field->defaultTextAttributes().kern, 1);

    // Set before focus is gained, so starting to edit must not reset it. Only the "c" at index 2
    // gets the underline; its red shows that the typing attributes had also taken up the default
    // style.
    field->typingAttributes.underlineStyle = NSUnderlineStyle::single;
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("c");
    EXPECT_FALSE(field->attributedText().attributesAt(0).underlineStyle);
    const auto typed = field->attributedText().attributesAt(2);
    EXPECT_EQ(typed.underlineStyle, NSUnderlineStyle::single);
    EXPECT_EQ(typed.foregroundColor, UIColor::red());
}

TEST_F(TextInputTest, ViewFontAndColourChangesKeepTheOtherAttributesAndLinksTakeTheLinkStyle) {
    auto tv = UITextView::make({0, 0, 300, 100});
    NSAttributes blue, link;
    blue.foregroundColor = UIColor::blue();
    link.link = "https://example.com";
    tv->linkTextAttributes.foregroundColor = UIColor::green();
    NSAttributedString text("blue ", blue);
    text.append("link", link);
    tv->setAttributedText(text);
    // "blue " fills 0 to 4 and "link" 5 to 8, so index 6 is inside the link and index 0 outside
    // it.
    EXPECT_EQ(tv->attributedText().attributesAt(6).foregroundColor, UIColor::green());
    EXPECT_EQ(tv->attributedText().attributesAt(6).link, "https://example.com");
    tv->setFont(UIFont::systemFont(30));
    EXPECT_EQ(tv->attributedText().attributesAt(0).foregroundColor, UIColor::blue())
        << "a font change is no colour change";
    EXPECT_EQ(tv->attributedText().attributesAt(0).font->pointSize(), 30);
    tv->setTextColor(UIColor::black());
    EXPECT_EQ(tv->attributedText().attributesAt(0).font->pointSize(), 30);
    // A text colour set later covers the whole text, replacing the link's green as well.
    EXPECT_EQ(tv->attributedText().attributesAt(6).foregroundColor, UIColor::black());
}

}  // namespace TextInputTests
