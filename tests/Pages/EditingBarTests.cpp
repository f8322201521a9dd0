// The editing bar: editing a sent prompt puts the draft, its attachments and the input mode aside,
// fills the field with the message's prompt and shows the bar; its cancel button (or leaving the
// conversation) ends the edit, reports why, and brings everything back. Moving from one edited
// message straight to another keeps what the first edit put aside.
#include "tests/Pages/ComposerFixture.hpp"

#include "src/Pages/Session/SessionMessage/InputAreaView/OperationViewModel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceInputButton.hpp"
#include "src/events/VTEventProperties.hpp"

namespace EditingBarTests {

using Status = AppModels::Message::File::Status::Case;
using Files = std::vector<std::shared_ptr<AppModels::Message::File>>;

class EditingBarTests : public ComposerFixture {
  protected:
    std::shared_ptr<AppModels::Message> addUserMessage(AppModels::MessageId id, const std::string& prompt,
                                                       bool banEdit = false) {
        std::vector<AppModels::Message::Fragment> fragments{AppModels::Message::Fragment(
            std::make_shared<AppModels::MessageParts::RequestFragment>(1, prompt))};
        auto message = std::make_shared<AppModels::Message>(
            id, 0, "DEFAULT", AppModels::MessageRole::user, std::nullopt, false, std::move(fragments),
            AppModels::MessageStatus::finished, ServerModels::MessageStatus::FINISHED,
            AppModels::MessageChild(std::vector<AppModels::MessageId>{}), std::nullopt, 0, banEdit);
        session->messageStore[id] = message;
        return message;
    }

    void edit(const std::shared_ptr<AppModels::Message>& message) {
        viewModel->startEditing(message, VTEvent::Properties::MessageActionButtonPosition::menu);
        layout();
    }

    EditingView& bar() const { return *composer().editingView(); }
    bool barShown() const { return bar().alpha() == 1 && bar().frame().height() > 0; }
};

// The bar opens over the field with the message's prompt; the draft and the files wait aside, the
// upload button goes, only send remains; cancel restores them and reports the cancel.
TEST_F(EditingBarTests, EditingPutsTheDraftAsideAndCancelBringsItBack) {
    type("my unsent draft");
    const auto file = attach("notes.txt", Status::success);
    const auto message = addUserMessage(2, "the first question");
    EXPECT_FALSE(barShown());

    edit(message);
    EXPECT_TRUE(barShown());
    EXPECT_EQ(model().edittingMessage.wrappedValue(), message);
    EXPECT_EQ(textView().text(), "the first question");
    EXPECT_TRUE(session->uploading.wrappedValue().empty());
    EXPECT_EQ(model().uploadBtnState.wrappedValue().kind(), InputViewModel::UploadBtnState::Case::hide);
    EXPECT_EQ(model().primaryButtonState.wrappedValue(),
              (InputViewModel::PrimaryButtonState{false, false, true}));
    // The field takes the keyboard once the bar is up.
    EXPECT_TRUE(runMainUntil([&] { return textView().isFirstResponder(); }, std::chrono::seconds(2)));
    // Typing goes into the message's prompt, not the draft.
    textView().insertText(" again");
    EXPECT_EQ(message->promptText(), "the first question again");
    EXPECT_EQ(session->clientStatus.draftPrompt, "my unsent draft");

    tap(*bar().cancelBtn);
    EXPECT_FALSE(session->editingInfo.wrappedValue());
    EXPECT_FALSE(barShown());
    EXPECT_DOUBLE_EQ(bar().frame().height(), 0);
    EXPECT_EQ(textView().text(), "my unsent draft");
    EXPECT_EQ(session->uploading.wrappedValue(), Files{file});
    EXPECT_FALSE(textView().isFirstResponder());
    const auto cancels = eventsNamed("edit_input_cancel");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(integerOf(cancels[0], "chat_message_id"), 2);
    EXPECT_EQ(textOf(cancels[0], "chat_session_id"), "s-1");
    EXPECT_EQ(textOf(cancels[0], "edit_cancel_reason"),
              VTEvent::Properties::text(VTEvent::Properties::EditCancelReason::cancelButton));
    EXPECT_EQ(textOf(cancels[0], "message_action_button_position"),
              VTEvent::Properties::text(VTEvent::Properties::MessageActionButtonPosition::menu));
}

// From one edited message straight to another: the second's prompt shows, and cancel brings back
// the user's draft and files, not the first message's prompt.
TEST_F(EditingBarTests, MovingToAnotherMessageKeepsThePutAsideDraft) {
    type("draft before editing");
    const auto file = attach("notes.txt", Status::success);
    const auto first = addUserMessage(2, "first prompt");
    const auto second = addUserMessage(4, "second prompt");
    edit(first);
    textView().insertText(" changed");
    edit(second);
    EXPECT_TRUE(barShown());
    EXPECT_EQ(textView().text(), "second prompt");
    EXPECT_TRUE(session->uploading.wrappedValue().empty());

    tap(*bar().cancelBtn);
    EXPECT_EQ(textView().text(), "draft before editing");
    EXPECT_EQ(session->uploading.wrappedValue(), Files{file});
    EXPECT_EQ(eventsNamed("edit_input_cancel").size(), 1u);
}

// Editing from voice input shows the field; ending the edit returns to voice without a report.
TEST_F(EditingBarTests, VoiceInputComesBackAfterTheEdit) {
    model().switchToVoiceInput(true);
    layout();
    ASSERT_EQ(model().inputMode.wrappedValue(), AccountContext::InputMode::voice);
    EXPECT_DOUBLE_EQ(field().alpha(), 0);
    EXPECT_DOUBLE_EQ(composer().promptInputView()->voiceInput->alpha(), 1);

    edit(addUserMessage(2, "spoken earlier"));
    EXPECT_EQ(model().inputMode.wrappedValue(), AccountContext::InputMode::text);
    EXPECT_DOUBLE_EQ(field().alpha(), 1);
    EXPECT_EQ(textView().text(), "spoken earlier");
    EXPECT_TRUE(eventsNamed("input_switch_to_text").empty());

    tap(*bar().cancelBtn);
    EXPECT_EQ(model().inputMode.wrappedValue(), AccountContext::InputMode::voice);
    EXPECT_TRUE(eventsNamed("input_switch_to_voice").empty());
}

// A message that forbids reasoning switches the toggle off for the edit, with a toast, and back on
// after it.
TEST_F(EditingBarTests, AMessageThatForbidsReasoningSwitchesItOff) {
    tap(*composer().actionAreaView()->reasonToggleButton);
    ASSERT_TRUE(model().operationViewModel->selectedOperationTypes().contains(ChatOperationType::reasoning));
    edit(addUserMessage(2, "no thinking here", true));
    EXPECT_FALSE(model().operationViewModel->selectedOperationTypes().contains(ChatOperationType::reasoning));
    ASSERT_EQ(toasts->toasts().size(), 1u);
    tap(*composer().actionAreaView()->reasonToggleButton);
    EXPECT_FALSE(model().operationViewModel->selectedOperationTypes().contains(ChatOperationType::reasoning));
    tap(*bar().cancelBtn);
    EXPECT_TRUE(model().operationViewModel->selectedOperationTypes().contains(ChatOperationType::reasoning));
}

// Leaving the conversation ends its edit with that reason; the new conversation's draft comes in,
// and the old one keeps its own draft and files (the clearing and restoring of the field belong to
// neither).
TEST_F(EditingBarTests, ChangingTheConversationEndsTheEdit) {
    type("draft of s-1");
    const auto file = attach("notes.txt", Status::success);
    edit(addUserMessage(2, "being edited"));
    auto other = std::make_shared<AppModels::Session>("s-2", "", AppModels::SessionType::normal, std::nullopt,
                                                      AppModels::SessionTitleType::system);
    other->clientStatus.draftPrompt = "  waiting in s-2 ";
    other->clientStatus.banHistory = true;
    context->sessionManager->sessionChanger().currentSession = other;
    layout();
    EXPECT_FALSE(session->editingInfo.wrappedValue());
    EXPECT_FALSE(barShown());
    EXPECT_EQ(textView().text(), "waiting in s-2");
    EXPECT_EQ(other->clientStatus.draftPrompt, "waiting in s-2");
    EXPECT_EQ(session->clientStatus.draftPrompt, "draft of s-1");
    EXPECT_EQ(session->uploading.wrappedValue(), Files{file});
    EXPECT_TRUE(other->uploading.wrappedValue().empty());
    const auto cancels = eventsNamed("edit_input_cancel");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(textOf(cancels[0], "edit_cancel_reason"),
              VTEvent::Properties::text(VTEvent::Properties::EditCancelReason::changeSession));
    ASSERT_FALSE(eventsNamed("switch_session").empty());
    EXPECT_EQ(textOf(eventsNamed("switch_session").back(), "chat_session_id"), "s-2");
}

}  // namespace EditingBarTests
