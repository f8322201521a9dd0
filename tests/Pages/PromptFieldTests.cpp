// The prompt field as the window host feeds it: an input method's composition (marked text) that
// is committed, Return during a composition, the editing shortcuts with the pasteboard, the
// placeholder, and the height that grows with the text up to its maximum.
#include "tests/Pages/ComposerFixture.hpp"

#include "platform/foundation/Settings.hpp"
#include "platform/host/HostInput.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "platform/uikit/UIKeyboard.hpp"

namespace PromptFieldTests {

namespace {

// The window host's input layer, fed with the events SDL would give.
using Render::detail::HostEvent;
using Render::detail::HostInput;

HostEvent editing(std::string text, int cursor, int selected = 0) {
    HostEvent e;
    e.kind = HostEvent::Kind::editing;
    e.text = std::move(text);
    e.start = cursor;
    e.length = selected;
    return e;
}
HostEvent committed(std::string text) {
    HostEvent e;
    e.kind = HostEvent::Kind::text;
    e.text = std::move(text);
    return e;
}
HostEvent key(HostEvent::Key which, std::string text = {}, bool command = false, bool shift = false) {
    HostEvent e;
    e.kind = HostEvent::Kind::key;
    e.key = which;
    e.text = std::move(text);
    e.command = command;
    e.shift = shift;
    return e;
}

}  // namespace

class PromptFieldTests : public ComposerFixture {
  protected:
    void SetUp() override {
        ComposerFixture::SetUp();
        (void)textView().becomeFirstResponder();
        layout();
    }
    void TearDown() override {
        UIKit::UIKeyboard::reset();
        ComposerFixture::TearDown();
    }

    void send(const HostEvent& event) {
        input.handle(event, {window.get()}, now += 0.1);
        layout();
    }

    HostInput input{1.0};
    double now = 100;
};

// A composition shows in the field as marked text that the next composition replaces; the
// committed text takes its place, and only then is the prompt complete.
TEST_F(PromptFieldTests, AnInputMethodsCompositionIsMarkedThenCommitted) {
    send(committed("Say "));
    send(editing("n", 1));
    send(editing("ni", 2));
    EXPECT_EQ(textView().text(), "Say ni");
    ASSERT_TRUE(textView().markedTextRange());
    EXPECT_EQ(*textView().markedTextRange(), (UIKit::NSRange{4, 2}));
    EXPECT_EQ(textView().selectedRange(), (UIKit::NSRange{6, 0}));
    // The candidate shown with its cursor inside: "你hao" with the cursor after the first character.
    send(editing("你hao", 1));
    EXPECT_EQ(textView().text(), "Say 你hao");
    EXPECT_EQ(*textView().markedTextRange(), (UIKit::NSRange{4, 4}));
    EXPECT_EQ(textView().selectedRange(), (UIKit::NSRange{5, 0}));
    // Backspace belongs to the input method while it composes.
    send(key(HostEvent::Key::backspace));
    EXPECT_EQ(textView().text(), "Say 你hao");

    send(committed("你好"));
    EXPECT_EQ(textView().text(), "Say 你好");
    EXPECT_FALSE(textView().markedTextRange());
    EXPECT_EQ(textView().selectedRange(), (UIKit::NSRange{6, 0}));
    EXPECT_TRUE(field().canTextSend.wrappedValue());
    EXPECT_EQ(delegate->drafts.back(), "Say 你好");
    send(key(HostEvent::Key::enter));
    ASSERT_EQ(delegate->sent.size(), 1u);
    EXPECT_EQ(delegate->sent[0].prompt.text, "Say 你好");
}

// Return while composing commits the composition as it stands and sends nothing; the next Return
// sends. An empty composition removes the marked text.
TEST_F(PromptFieldTests, ReturnDuringACompositionCommitsIt) {
    send(editing("kana", 4));
    send(key(HostEvent::Key::enter));
    EXPECT_EQ(textView().text(), "kana");
    EXPECT_FALSE(textView().markedTextRange());
    EXPECT_TRUE(delegate->sent.empty());
    send(editing("x", 1));
    send(editing("", 0));
    EXPECT_EQ(textView().text(), "kana");
    EXPECT_FALSE(textView().markedTextRange());
    send(key(HostEvent::Key::enter));
    ASSERT_EQ(delegate->sent.size(), 1u);
    EXPECT_EQ(delegate->sent[0].prompt.text, "kana");
}

// Shift+Return from the host breaks the line; the arrows and the shortcuts edit through the
// pasteboard.
TEST_F(PromptFieldTests, TheShortcutsEditThroughThePasteboard) {
    send(committed("first"));
    send(key(HostEvent::Key::enter, {}, false, true));
    send(committed("second"));
    EXPECT_EQ(textView().text(), "first\nsecond");
    EXPECT_TRUE(delegate->sent.empty());

    send(key(HostEvent::Key::character, "a", true));
    EXPECT_EQ(textView().selectedRange(), (UIKit::NSRange{0, 12}));
    send(key(HostEvent::Key::character, "c", true));
    EXPECT_EQ(UIKit::UIPasteboard::general().string(), "first\nsecond");
    send(key(HostEvent::Key::character, "x", true));
    EXPECT_EQ(textView().text(), "");
    EXPECT_FALSE(field().canTextSend.wrappedValue());
    UIKit::UIPasteboard::general().setString("pasted prompt");
    send(key(HostEvent::Key::character, "v", true));
    EXPECT_EQ(textView().text(), "pasted prompt");
    EXPECT_TRUE(field().canTextSend.wrappedValue());
    send(key(HostEvent::Key::left));
    send(key(HostEvent::Key::backspace));
    EXPECT_EQ(textView().text(), "pasted promt");
}

// The caret keys of a desktop move over the prompt's lines and words, select with Shift and delete
// forward; what they leave is what can be sent.
TEST_F(PromptFieldTests, TheCaretKeysEditThePromptsLinesAndWords) {
    using K = HostEvent::Key;
    send(committed("plan a trip"));
    send(key(K::enter, {}, false, true));
    send(committed("to the hills"));
    send(key(K::up));
    send(key(K::end));
    EXPECT_EQ(textView().selectedRange(), (UIKit::NSRange{11, 0})) << "the first line's end";
    send(key(K::left, {}, true, true));
    EXPECT_EQ(textView().selectedRange(), (UIKit::NSRange{7, 4})) << "Ctrl+Shift+Left selected the word";
    send(key(K::deleteForward));
    send(committed("walk"));
    send(key(K::home));
    send(key(K::deleteForward));
    send(committed("P"));
    send(key(K::end, {}, true));
    send(key(K::backspace, {}, true));
    EXPECT_EQ(textView().text(), "Plan a walk\nto the ");
    send(key(K::down));
    EXPECT_EQ(textView().selectedRange(), (UIKit::NSRange{19, 0})) << "Down from the last line: the end";
    EXPECT_TRUE(field().canTextSend.wrappedValue());
}

// Holding a finger on the field shows its edit menu: the standard actions, then "New Line", which
// breaks the line at the caret.
TEST_F(PromptFieldTests, TheEditMenusNewLineBreaksTheLineAtTheCaret) {
    UIKit::UIPasteboard::general().setString("clip");
    send(committed("firstsecond"));
    for (int i = 0; i < 6; ++i) send(key(HostEvent::Key::left));
    ASSERT_EQ(textView().selectedRange(), (UIKit::NSRange{5, 0}));

    const auto frame = textView().convertRectTo(textView().bounds(), nullptr);
    const UIKit::CGPoint at{frame.midX(), frame.midY()};
    window->sendTouch(1, UIKit::UITouchPhase::began, at, now);
    window->advanceTouchTime(now + 0.6);
    window->sendTouch(1, UIKit::UITouchPhase::ended, at, now + 0.7);
    now += 2;
    layout();
    const auto menu = UIKit::UIButtonMenuPresentation::presented();
    ASSERT_TRUE(menu) << "a long press shows the edit menu";
    std::vector<std::string> titles;
    for (const auto& action : menu->menu().flattenedActions()) titles.push_back(action->title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Paste", "Select All", "New Line"}));
    EXPECT_EQ(textView().text(), "firstsecond") << "the press itself changes nothing";

    const auto& row = menu->rows().at(2);
    const auto rowFrame = row->convertRectTo(row->bounds(), nullptr);
    window->sendTouch(1, UIKit::UITouchPhase::began, {rowFrame.midX(), rowFrame.midY()}, now);
    window->sendTouch(1, UIKit::UITouchPhase::ended, {rowFrame.midX(), rowFrame.midY()}, now + 0.05);
    layout();
    EXPECT_FALSE(UIKit::UIButtonMenuPresentation::presented());
    EXPECT_EQ(textView().text(), "first\nsecond");
    EXPECT_EQ(textView().selectedRange(), (UIKit::NSRange{6, 0}));
    EXPECT_EQ(delegate->drafts.back(), "first\nsecond");
    EXPECT_TRUE(delegate->sent.empty());
}

// The placeholder invites voice while the field is not focused, chat while it is; it hides as soon
// as there is text, white space included.
TEST_F(PromptFieldTests, ThePlaceholderFollowsFocusAndText) {
    EXPECT_EQ(field().placeholderText.wrappedValue(),
              Foundation::localizedString("chatInputPlaceholderChat"));
    EXPECT_FALSE(field().placeholderLabel()->isHidden());
    (void)textView().resignFirstResponder();
    layout();
    EXPECT_EQ(field().placeholderText.wrappedValue(),
              Foundation::localizedString("chatInputPlaceholderVoice"));
    EXPECT_EQ(field().placeholderLabel()->attributedText().string(),
              Foundation::localizedString("chatInputPlaceholderVoice"));
    context->inputConfig.mutate([](AccountContext::InputConfig& config) { config.voiceEnable = false; });
    layout();
    EXPECT_EQ(field().placeholderText.wrappedValue(),
              Foundation::localizedString("chatInputPlaceholderChat"));
    (void)textView().becomeFirstResponder();
    send(committed(" "));
    EXPECT_TRUE(field().placeholderLabel()->isHidden());
    EXPECT_FALSE(field().canTextSend.wrappedValue());
}

// The field starts at its minimum height, grows line by line and stops at its maximum, where the
// text scrolls inside; the page hears each change, asked to keep its bottom from the second on.
TEST_F(PromptFieldTests, TheHeightGrowsWithTheTextUpToItsMaximum) {
    const auto minimum = field().minimumHeight();
    const auto maximum = field().maximumHeight();
    EXPECT_DOUBLE_EQ(field().textHeight(), minimum);
    EXPECT_NEAR(textView().frame().height(), minimum, 0.5);
    const auto composerHeight = composer().frame().height();
    send(committed("one"));
    EXPECT_DOUBLE_EQ(field().textHeight(), minimum);
    EXPECT_TRUE(delegate->heights.empty());

    send(key(HostEvent::Key::enter, {}, false, true));
    send(committed("two"));
    EXPECT_GT(field().textHeight(), minimum);
    ASSERT_EQ(delegate->heights.size(), 1u);
    EXPECT_FALSE(delegate->heights[0]);
    EXPECT_GT(composer().frame().height(), composerHeight);
    for (int line = 0; line < 12; ++line) {
        send(key(HostEvent::Key::enter, {}, false, true));
        send(committed("more"));
    }
    EXPECT_DOUBLE_EQ(field().textHeight(), maximum);
    EXPECT_NEAR(textView().frame().height(), maximum, 0.5);
    EXPECT_GT(textView().contentSize().height, maximum);
    EXPECT_TRUE(delegate->heights.back());

    // Emptied, it goes back to the minimum.
    send(key(HostEvent::Key::character, "a", true));
    send(key(HostEvent::Key::backspace));
    EXPECT_DOUBLE_EQ(field().textHeight(), minimum);
    EXPECT_NEAR(composer().frame().height(), composerHeight, 0.5);

    // Ten lines pasted at once: the field grows to its maximum and shows the text's end, the caret
    // in sight and no empty space below the last line.
    UIKit::UIPasteboard::general().setString("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    send(key(HostEvent::Key::character, "v", true));
    layout();
    EXPECT_NEAR(textView().frame().height(), maximum, 0.5);
    const auto overflow = textView().contentSize().height - textView().bounds().height();
    ASSERT_GT(overflow, 0);
    EXPECT_NEAR(textView().contentOffset().y, overflow, 0.5);
}

// While a conversation is created the field gives up the keyboard and takes no touches.
TEST_F(PromptFieldTests, CreatingAConversationClosesTheKeyboard) {
    ASSERT_TRUE(UIKit::UIKeyboard::isVisible());
    session->chatState = AppModels::Session::ChatState::creating;
    layout();
    EXPECT_FALSE(textView().isFirstResponder());
    EXPECT_FALSE(field().isUserInteractionEnabled());
    session->chatState = AppModels::Session::ChatState::idle;
    layout();
    EXPECT_TRUE(field().isUserInteractionEnabled());
}

// The placeholder's baseline shift follows the system version every gate reads: from 16.4 half
// the line's spare height, before it a quarter.
TEST_F(PromptFieldTests, ThePlaceholdersBaselineFollowsTheSystemVersion) {
    const auto offsetAt = [&](const char* version) {
        Foundation::Settings::shared().set(UIKit::UIDevice::systemVersionSetting, std::string(version));
        // Leaving and taking focus changes the placeholder's text, which draws it again.
        (void)textView().resignFirstResponder();
        layout();
        (void)textView().becomeFirstResponder();
        layout();
        const auto& runs = field().placeholderLabel()->attributedText().runs();
        return runs.empty() ? -1.0 : runs.front().attributes.baselineOffset.value_or(-1.0);
    };
    const auto later = offsetAt("16.4");
    const auto earlier = offsetAt("16.3.1");
    Foundation::Settings::shared().set(UIKit::UIDevice::systemVersionSetting, std::nullopt);
    EXPECT_GT(later, 0);
    EXPECT_DOUBLE_EQ(earlier, later / 2);
}

// Blank text (spaces, what input methods type as space, a line separator) sends nothing on Return
// and takes no line break; the field keeps its focus and its text. Only the voice button shows
// then, where the send button sits with words, so a tap there is no send but a switch to voice.
// Back at the keyboard, the words typed after the blanks go with Return, trimmed.
TEST_F(PromptFieldTests, BlankTextAndItsReturnsSendNothingAndTheWordsAfterThemGo) {
    const auto& buttons = composer().actionAreaView()->primaryButtons();
    std::string typed;
    for (const std::string blank : {"   ", "\u3000", "\u00A0 \u2028"}) {
        send(committed(blank));
        typed += blank;
        send(key(HostEvent::Key::enter));
        send(key(HostEvent::Key::enter));
        EXPECT_TRUE(delegate->sent.empty());
        EXPECT_EQ(textView().text(), typed);
        EXPECT_TRUE(textView().isFirstResponder());
        EXPECT_TRUE(
            isRefusedFor(sendState(), InputViewModel::CanNotSendReason::Case::emptyInput));
    }
    const auto& place = *buttons.send->sendButton;
    const auto frame = place.convertRectTo(place.bounds(), nullptr);
    const auto hit = window->hitTest({frame.midX(), frame.midY()}, nullptr);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->isDescendant(*buttons.voice)) << hit->className();
    tap(place);
    EXPECT_EQ(model().inputMode.wrappedValue(), AccountContext::InputMode::voice);
    EXPECT_TRUE(delegate->sent.empty());

    tap(*buttons.text);
    EXPECT_EQ(model().inputMode.wrappedValue(), AccountContext::InputMode::text);
    tap(textView());
    ASSERT_TRUE(textView().isFirstResponder());
    send(committed("hello"));
    send(key(HostEvent::Key::enter));
    ASSERT_EQ(delegate->sent.size(), 1u);
    EXPECT_EQ(delegate->sent[0].prompt.text, "hello");
}

}  // namespace PromptFieldTests
