// The send button through its states: an empty field, typed text, an attachment still uploading, a
// conversation being created, and an answer streaming that the button then stops.
#include "tests/Pages/ComposerFixture.hpp"

#include "platform/uikit/CALayer.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/SendButton.hpp"

namespace SendButtonTests {

using Reason = InputViewModel::CanNotSendReason::Case;
using Status = AppModels::Message::File::Status::Case;

class SendButtonTests : public ComposerFixture {
  protected:
    SendButton& button() const { return *composer().actionAreaView()->primaryButtons().send; }
};

// Nothing typed: the button is dimmed, and neither a tap nor Return sends or says anything.
TEST_F(SendButtonTests, AnEmptyFieldCannotSend) {
    EXPECT_TRUE(isRefusedFor(sendState(), Reason::emptyInput));
    EXPECT_DOUBLE_EQ(button().sendButton->alpha(), 0.4);
    // Without words the voice button stands where the send button would: the tap there switches
    // to voice, it sends nothing.
    tap(*button().sendButton);
    EXPECT_EQ(model().inputMode.wrappedValue(), AccountContext::InputMode::voice);
    tap(*composer().actionAreaView()->primaryButtons().text);
    ASSERT_EQ(model().inputMode.wrappedValue(), AccountContext::InputMode::text);
    type("   \n");
    EXPECT_TRUE(delegate->sent.empty());
    EXPECT_TRUE(toasts->toasts().empty());
    // Blank text is no prompt either.
    EXPECT_TRUE(isRefusedFor(sendState(), Reason::emptyInput));
}

// What input methods type as space (ideographic and no-break spaces, the line separator) is no
// prompt either; around words it is trimmed off what is sent.
TEST_F(SendButtonTests, UnicodeSpacesAloneCannotSend) {
    for (const std::string blank : {"\u3000\u3000", "\u00A0", " \u3000\u00A0\u2028\t"}) {
        textView().setText("");
        layout();
        type(blank);
        EXPECT_TRUE(isRefusedFor(sendState(), Reason::emptyInput)) << blank;
        EXPECT_FALSE(field().canTextSend.wrappedValue()) << blank;
        tap(*button().sendButton);
        EXPECT_EQ(model().inputMode.wrappedValue(), AccountContext::InputMode::voice) << blank;
        tap(*composer().actionAreaView()->primaryButtons().text);
        ASSERT_EQ(model().inputMode.wrappedValue(), AccountContext::InputMode::text) << blank;
        ASSERT_TRUE(textView().isFirstResponder()) << blank;
        textView().insertText("\n");
        EXPECT_TRUE(delegate->sent.empty()) << blank;
    }
}

TEST_F(SendButtonTests, UnicodeSpacesAroundWordsAreTrimmedOffThePrompt) {
    type("\u3000\u00A0hello\u3000");
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanSend>(sendState()));
    tap(*button().sendButton);
    ASSERT_EQ(delegate->sent.size(), 1u);
    EXPECT_EQ(delegate->sent[0].prompt.text, "hello");
}

// Typed text makes the button bright; Return hands the trimmed prompt to the page and reports the
// click with the prompt's length once it is counted.
TEST_F(SendButtonTests, TypedTextIsSentByReturnTrimmed) {
    type("  hello there ");
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanSend>(sendState()));
    EXPECT_EQ(std::get<InputViewModel::CanSend>(sendState()).reason,
              InputViewModel::SendButtonCanSendReason::normalSend);
    EXPECT_DOUBLE_EQ(button().sendButton->alpha(), 1);
    textView().insertText("\n");
    ASSERT_EQ(delegate->sent.size(), 1u);
    EXPECT_EQ(delegate->sent[0].prompt.text, "hello there");
    EXPECT_FALSE(delegate->sent[0].prompt.audioId);
    EXPECT_FALSE(delegate->sent[0].toNewChat);
    EXPECT_TRUE(delegate->sent[0].files.empty());
    // The return did not go into the field.
    EXPECT_EQ(textView().text(), "  hello there ");
    ASSERT_TRUE(runMainUntil([&] { return !eventsNamed("send_button_click").empty(); }));
    const auto click = eventsNamed("send_button_click").back();
    EXPECT_EQ(integerOf(click, "prompt_length"), 11);
    EXPECT_EQ(integerOf(click, "file_count"), 0);
    EXPECT_EQ(listOf(click, "file_extensions"), std::vector<std::string>{});
    EXPECT_EQ(integerOf(click, "is_send_button_new_chat"), 0);
}

// The button's tap sends what the field holds, like Return.
TEST_F(SendButtonTests, TheButtonSendsTheField) {
    type("from the button");
    tap(*button().sendButton);
    ASSERT_EQ(delegate->sent.size(), 1u);
    EXPECT_EQ(delegate->sent[0].prompt.text, "from the button");
}

// Shift+Return and Command+Return: a new line, and sending.
TEST_F(SendButtonTests, ShiftReturnBreaksTheLineAndCommandReturnSends) {
    type("one");
    EXPECT_TRUE(textView().performKeyCommand(UIKit::UIKeyInputReturn, UIKit::UIKeyModifierFlags::shift));
    textView().insertText("two");
    EXPECT_EQ(textView().text(), "one\ntwo");
    EXPECT_TRUE(delegate->sent.empty());
    EXPECT_TRUE(textView().performKeyCommand(UIKit::UIKeyInputReturn, UIKit::UIKeyModifierFlags::command));
    ASSERT_EQ(delegate->sent.size(), 1u);
    EXPECT_EQ(delegate->sent[0].prompt.text, "one\ntwo");
}

// An attachment still uploading holds the prompt back, with a toast for a tap; once parsed, the
// text and the file go together.
TEST_F(SendButtonTests, AnUploadingFileHoldsTheSend) {
    type("read this");
    const auto file = attach("notes.txt", Status::uploading);
    EXPECT_TRUE(isRefusedFor(sendState(), Reason::fileParsing));
    EXPECT_DOUBLE_EQ(button().sendButton->alpha(), 0.4);
    tap(*button().sendButton);
    EXPECT_TRUE(delegate->sent.empty());
    ASSERT_EQ(toasts->toasts().size(), 1u);
    EXPECT_EQ(toasts->toasts()[0].content, Foundation::localizedString("fileParsing"));

    setStatus(file, Status::parsing);
    EXPECT_TRUE(isRefusedFor(sendState(), Reason::fileParsing));
    setStatus(file, Status::success);
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanSend>(sendState()));
    tap(*button().sendButton);
    ASSERT_EQ(delegate->sent.size(), 1u);
    ASSERT_EQ(delegate->sent[0].files.size(), 1u);
    EXPECT_EQ(delegate->sent[0].files[0], file);
    ASSERT_TRUE(runMainUntil([&] { return !eventsNamed("send_button_click").empty(); }));
    EXPECT_EQ(listOf(eventsNamed("send_button_click").back(), "file_extensions"),
              std::vector<std::string>{"txt"});
}

// A file that failed or was filtered refuses the prompt with the delete-it prompt.
TEST_F(SendButtonTests, AFailedFileRefusesTheSend) {
    type("x");
    attach("bad.pdf", Status::failed);
    EXPECT_TRUE(isRefusedFor(sendState(), Reason::fileNotValid));
    tap(*button().sendButton);
    EXPECT_TRUE(delegate->sent.empty());
    ASSERT_EQ(toasts->toasts().size(), 1u);
    EXPECT_EQ(toasts->toasts()[0].content, Foundation::localizedString("uploadFileDeleteInvalidFilePrompt"));
}

// While the conversation is being created the button spins once, whatever else publishes.
TEST_F(SendButtonTests, CreatingTheConversationShowsTheSpinner) {
    type("hi");
    session->chatState = AppModels::Session::ChatState::creating;
    layout();
    EXPECT_TRUE(std::holds_alternative<InputViewModel::Loading>(sendState()));
    EXPECT_TRUE(button().isLoading());
    EXPECT_EQ(button().sendButton->layer()->animationKeys(), std::vector<std::string>{""});
    textView().insertText("!");
    layout();
    EXPECT_EQ(button().sendButton->layer()->animationKeys().size(), 1u);
    tap(*button().sendButton);
    textView().insertText("\n");
    EXPECT_TRUE(delegate->sent.empty());
    session->chatState = AppModels::Session::ChatState::idle;
    layout();
    EXPECT_FALSE(button().isLoading());
    EXPECT_TRUE(button().sendButton->layer()->animationKeys().empty());
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanSend>(sendState()));
}

// A streaming answer turns the button into stop: a tap stops the conversation's streams, Return
// sends nothing; when the stream ends, the typed text can go.
TEST_F(SendButtonTests, StreamingThenStop) {
    type("next question");
    canStop = true;
    canSendNext = false;
    layout();
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanStop>(sendState()));
    EXPECT_DOUBLE_EQ(button().sendButton->alpha(), 1);
    EXPECT_EQ(button().accessibilityLabel, Foundation::localizedString("stop"));
    textView().insertText("\n");
    EXPECT_TRUE(delegate->sent.empty());
    EXPECT_TRUE(stopped.empty());
    tap(*button().sendButton);
    EXPECT_EQ(stopped, std::vector<std::string>{"s-1"});
    EXPECT_TRUE(delegate->sent.empty());

    // Stopped but not yet able to send: streaming.
    canStop = false;
    layout();
    EXPECT_TRUE(isRefusedFor(sendState(), Reason::isStreaming));
    EXPECT_EQ(button().accessibilityLabel, Foundation::localizedString("send"));
    canSendNext = true;
    layout();
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanSend>(sendState()));
    tap(*button().sendButton);
    ASSERT_EQ(delegate->sent.size(), 1u);
    EXPECT_EQ(delegate->sent[0].prompt.text, "next question");
}

// The end button takes touches a little beyond its frame (12 points after it, and below it down to
// the composer's edge) through the window's hit testing; further out a touch sends nothing.
TEST_F(SendButtonTests, TouchesJustOutsideTheButtonReachIt) {
    type("near miss");
    const auto frame = button().convertRectTo(button().bounds(), nullptr);
    struct Touch {
        const char* where;
        UIKit::CGPoint point;
        bool sends;
    };
    const Touch touches[] = {
        {"10 after", {frame.maxX() + 10, frame.midY()}, true},
        {"3 below, inside the composer", {frame.midX(), frame.maxY() + 3}, true},
        {"16 after", {frame.maxX() + 16, frame.midY()}, false},
        // Below the composer's own edge the touch is the page's.
        {"6 below", {frame.midX(), frame.maxY() + 6}, false},
        // Above, the prompt field owns the touch.
        {"3 above", {frame.midX(), frame.minY() - 3}, false},
    };
    double at = 100;
    for (const auto& touch : touches) {
        const auto before = delegate->sent.size();
        window->sendTouch(1, UIKit::UITouchPhase::began, touch.point, at);
        window->sendTouch(1, UIKit::UITouchPhase::ended, touch.point, at + 0.05);
        at += 1;
        layout();
        EXPECT_EQ(delegate->sent.size(), before + (touch.sends ? 1 : 0)) << touch.where;
    }
    // Hidden, the button takes no touch at all.
    button().setHidden(true);
    const auto before = delegate->sent.size();
    tap(button());
    EXPECT_EQ(delegate->sent.size(), before);
}

// The click report names the attachments' extensions as written, each once, and every file's
// source in order.
TEST_F(SendButtonTests, TheClickReportsTheAttachmentsExtensionsAndSources) {
    using Source = AppModels::Message::File::UploadSource;
    struct Case {
        std::vector<std::pair<std::string, Source>> files;
        std::vector<std::string> extensions;
        std::vector<std::string> sources;
    };
    const Case cases[] = {
        {{{"a.PDF", Source::filePicker}, {"b.pdf", Source::filePicker}}, {"PDF", "pdf"}, {"file_picker", "file_picker"}},
        {{{"x.txt", Source::camera}, {"y.txt", Source::photoLibrary}}, {"txt"}, {"camera", "photo_library"}},
        {{{"README", Source::canNotBeDetermined}, {"archive.tar.gz", Source::filePicker}, {".", Source::filePicker}},
         {"README", "gz"},
         {"unknown", "file_picker", "file_picker"}},
    };
    type("see attached");
    for (const auto& c : cases) {
        session->uploading = {};
        for (const auto& [name, source] : c.files) attach(name, Status::success)->uploadSource = source;
        const auto before = eventsNamed("send_button_click").size();
        tap(*button().sendButton);
        ASSERT_TRUE(runMainUntil([&] { return eventsNamed("send_button_click").size() > before; }));
        const auto click = eventsNamed("send_button_click").back();
        EXPECT_EQ(integerOf(click, "file_count"), static_cast<std::int64_t>(c.files.size()));
        EXPECT_EQ(listOf(click, "file_extensions"), c.extensions);
        EXPECT_EQ(listOf(click, "file_sources"), c.sources);
    }
}

// What the button says of itself in each state: one element, a button, named for what a tap does;
// dimmed only while sending is refused.
TEST_F(SendButtonTests, TheButtonIsAnnouncedForWhatATapDoes) {
    type("hi");
    struct Case {
        const char* name;
        std::function<void()> enter;
        const char* label;
        double alpha;
    };
    const Case cases[] = {
        {"typed", [] {}, "send", 1},
        {"uploading", [&] { attach("a.txt", Status::uploading); }, "send", 0.4},
        {"creating", [&] {
             session->uploading = {};
             session->chatState = AppModels::Session::ChatState::creating;
         }, "sending", 1},
        {"streaming", [&] {
             session->chatState = AppModels::Session::ChatState::idle;
             canStop = true;
             canSendNext = false;
         }, "stop", 1},
    };
    for (const auto& c : cases) {
        c.enter();
        layout();
        EXPECT_TRUE(button().isAccessibilityElement) << c.name;
        EXPECT_EQ(button().accessibilityTraits, UIKit::UIAccessibilityTraits::button) << c.name;
        EXPECT_EQ(button().accessibilityLabel, Foundation::localizedString(c.label)) << c.name;
        EXPECT_DOUBLE_EQ(button().sendButton->alpha(), c.alpha) << c.name;
    }
}

// A prompt longer than the current model takes is refused with how far over it runs, counted in
// characters of the trimmed prompt; a model without a limit, or a shorter text, lets it go.
TEST_F(SendButtonTests, APromptOverTheModelsCharacterLimitCannotSend) {
    auto config = std::make_shared<AppModels::ModelConfig>(*AppModels::ModelConfig::makeDefault());
    config->inputCharacterLimit = 5;
    context->modelConfigService->current = config;
    layout();
    const auto over = [](std::int64_t n) {
        return InputViewModel::SendButtonState(
            InputViewModel::CannotSend{InputViewModel::CanNotSendReason::inputLimitExceeds(n)});
    };
    struct Case {
        std::string text;
        std::optional<std::int64_t> exceeded;
    };
    for (const Case& c : std::vector<Case>{{"hello", std::nullopt},
                                           {"  hello \n", std::nullopt},
                                           {"hello!", 1},
                                           {"hello world", 6},
                                           {"h\u00E9\u00E9\U0001F44D\U0001F3FD\u4F60", std::nullopt},
                                           {"h\u00E9\u00E9\U0001F44D\U0001F3FD\u4F60!", 1},
                                           {"\U0001F468\u200D\U0001F469\u200D\U0001F467x", std::nullopt}}) {
        textView().setText("");
        layout();
        type(c.text);
        EXPECT_EQ(session->exceededInputCharacters.wrappedValue(), c.exceeded) << c.text;
        if (c.exceeded) {
            EXPECT_EQ(sendState(), over(*c.exceeded)) << c.text;
            tapSend();
            EXPECT_TRUE(delegate->sent.empty()) << c.text;
        } else {
            EXPECT_TRUE(std::holds_alternative<InputViewModel::CanSend>(sendState())) << c.text;
        }
    }
    // The button explains it: no toast.
    EXPECT_TRUE(toasts->toasts().empty());
    // Cleared text is within any limit.
    textView().setText("");
    field().handleTextChange(textView());
    layout();
    EXPECT_FALSE(session->exceededInputCharacters.wrappedValue());
    // Text already typed is measured again when the model changes.
    type("hello world");
    auto unlimited = std::make_shared<AppModels::ModelConfig>(*config);
    unlimited->inputCharacterLimit.reset();
    context->modelConfigService->current = unlimited;
    layout();
    EXPECT_FALSE(session->exceededInputCharacters.wrappedValue());
    EXPECT_TRUE(std::holds_alternative<InputViewModel::CanSend>(sendState()));
    auto tight = std::make_shared<AppModels::ModelConfig>(*config);
    tight->inputCharacterLimit = 3;
    context->modelConfigService->current = tight;
    layout();
    EXPECT_EQ(sendState(), over(8));
}

// The message count refuses before the characters, and says so with a toast.
TEST_F(SendButtonTests, TheConversationsLimitsRefuseFirst) {
    auto config = std::make_shared<AppModels::ModelConfig>(*AppModels::ModelConfig::makeDefault());
    config->inputCharacterLimit = 1;
    context->modelConfigService->current = config;
    type("hi");
    EXPECT_EQ(std::get<InputViewModel::CannotSend>(sendState()).reason.description(),
              "inputLimitExceeds(exceedCount: 1)");
    session->reachMaxMessages = true;
    EXPECT_TRUE(isRefusedFor(sendState(), Reason::reachMaxMessages));
    tap(*button().sendButton);
    EXPECT_TRUE(delegate->sent.empty());
    ASSERT_EQ(toasts->toasts().size(), 1u);
    EXPECT_EQ(toasts->toasts()[0].content, Foundation::localizedString("completionMaxMessageCountToast"));
}

}  // namespace SendButtonTests
