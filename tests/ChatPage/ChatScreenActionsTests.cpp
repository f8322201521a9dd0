// The chat screen's actions on a conversation, driven by touches on the real controls against the
// local service: stopping an answer from the composer, regenerating it from its bar, editing a
// prompt from its bubble, and stepping through the branches that makes.
#include "src/Pages/Session/SessionMessage/InputAreaView/ActionAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputViewModel.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BranchChooseView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageView.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace ChatScreenActionsTests {

using AppModels::MessageRole;
using AppModels::MessageStatus;

class ChatScreenActions : public ChatScreenFixture {
  protected:
    static std::string answerText(const AppModels::Message& message) {
        std::string text;
        for (const auto& fragment : message.fragments)
            if (const auto response = fragment.response()) text += response->content;
        return text;
    }
    static std::string promptText(const AppModels::Message& message) {
        for (const auto& fragment : message.fragments)
            if (const auto request = fragment.request()) return request->content;
        return {};
    }

    // An answer that would take 15 s, far longer than a stop takes on a loaded machine: sixty pieces,
    // 250 ms apart.
    static constexpr int slowPieces = 60;
    void useSlowAnswer(const std::string& prompt) {
        std::string events =
            "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
            "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\",\"status\":"
            "\"WIP\",\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"\"}]}}}\n\n";
        for (int i = 0; i < slowPieces; ++i)
            events +=
                ": pause 250\ndata: "
                "{\"p\":\"response/fragments/-1/content\",\"o\":\"APPEND\",\"v\":\"Piece " +
                std::to_string(i) + ". \"}\n\n";
        events +=
            "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\nevent: finish\ndata: "
            "{}\n\n";
        useRecordedAnswer(prompt, events);
    }

    UIKit::UIView& sendButton() { return *composer().actionAreaView()->primaryButtons().send; }
    InputViewModel& input() { return *composer().inputViewModel(); }

    std::shared_ptr<AgentMessageView> answerRow(const std::shared_ptr<AppModels::Message>& message) {
        window->layoutIfNeeded();
        for (const auto& row : shownViews<AgentMessageView>())
            if (row->operationBar().vm->message.lock() == message) return row;
        return nullptr;
    }
    std::shared_ptr<UserMessageView> promptRow(const std::shared_ptr<AppModels::Message>& message) {
        window->layoutIfNeeded();
        for (const auto& row : shownViews<UserMessageView>())
            if (row->operationBar().vm->message.lock() == message) return row;
        return nullptr;
    }
    std::shared_ptr<AppModels::Message> shown(MessageRole role, int fromEnd = 0) const {
        const auto messages = list().displayedMessages();
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if ((*it)->role == role && fromEnd-- == 0) return *it;
        return nullptr;
    }
};

// A recorded answer that names its conversation names it for the app as it streams and in the
// service's list, which a reopened app shows.
TEST_F(ChatScreenActions, ARecordedAnswersTitleNamesTheConversation) {
    useRecordedAnswer(
        "plan my trip",
        "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
        "event: title\ndata: {\"content\":\"Trip plans\"}\n\n"
        "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\",\"status\":"
        "\"WIP\",\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"Start early.\"}]}}}\n\n"
        "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\nevent: finish\ndata: {}\n\n");
    showScreen();
    ASSERT_TRUE(tap(*composer().textInputView()));
    field().insertText("plan my trip");
    layout();
    ASSERT_TRUE(tap(sendButton()));
    ASSERT_TRUE(runFrames([&] { return answerSettled(); }));
    settle();
    EXPECT_EQ(model().sessionBinding.sessionTitle.wrappedValue(), std::optional<std::string>("Trip plans"));
    const auto listed = conversations->session(current()->id);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->title, std::optional<std::string>("Trip plans"));
}

// The send button turns into stop while the answer streams; a tap on it ends the answer there (the
// service ends it as incomplete) and leaves the composer typing text.
TEST_F(ChatScreenActions, StopEndsTheAnswerAndLeavesTheComposerAsItWas) {
    useSlowAnswer("tell it slowly");
    showScreen();
    ASSERT_TRUE(tap(*composer().textInputView()));
    ASSERT_TRUE(field().isFirstResponder());
    field().insertText("tell it slowly");
    layout();
    ASSERT_TRUE(tap(sendButton()));
    ASSERT_TRUE(runFrames([&] {
        const auto answer = shown(MessageRole::assistant);
        return answer && answerText(*answer).find("Piece 1.") != std::string::npos;
    }));
    ASSERT_EQ(input().sendButtonState.wrappedValue().kind(), InputViewModel::SendButtonState::Case::canStop);
    ASSERT_EQ(input().inputMode.wrappedValue(), AccountContext::InputMode::text);
    // Held as long as a click lasts when the window's frames are slow.
    ASSERT_TRUE(tap(sendButton(), 0.3));
    // Well inside what the rest of the answer would take: the stream ends at the stop.
    ASSERT_TRUE(runFrames([&] { return answerSettled(); }, std::chrono::seconds(8)))
        << "the answer went on after the stop";
    const auto answer = shown(MessageRole::assistant);
    EXPECT_EQ(answer->status, MessageStatus::incomplete);
    EXPECT_EQ(answerText(*answer).find("Piece " + std::to_string(slowPieces - 1) + "."), std::string::npos);
    EXPECT_FALSE(model().sessionBinding.hasStoppableStream.wrappedValue());
    EXPECT_EQ(input().inputMode.wrappedValue(), AccountContext::InputMode::text);
    EXPECT_NE(input().sendButtonState.wrappedValue().kind(), InputViewModel::SendButtonState::Case::canStop);
}

// The regenerate button of the answer's bar streams a second answer to the same prompt, which the
// list shows with the branch chooser at 2/2; the chooser's back arrow shows the first one again.
TEST_F(ChatScreenActions, RegenerateFromTheBarMakesASecondBranch) {
    showScreen();
    ASSERT_TRUE(sendAndWait("hello there"));
    const auto first = shown(MessageRole::assistant);
    const auto row = answerRow(first);
    ASSERT_TRUE(row);
    ASSERT_FALSE(row->operationBar().buttonsGroup().regenerateBtn().isHidden());
    ASSERT_TRUE(tap(row->operationBar().buttonsGroup().regenerateBtn()));
    ASSERT_TRUE(runFrames([&] { return shown(MessageRole::assistant) != first && answerSettled(); }))
        << "no new answer came";
    settle();
    const auto second = shown(MessageRole::assistant);
    EXPECT_EQ(second->status, MessageStatus::finished);
    EXPECT_EQ(second->parentId, first->parentId);
    EXPECT_NE(answerText(*second), answerText(*first));

    const auto secondRow = answerRow(second);
    ASSERT_TRUE(secondRow);
    auto& branches = secondRow->operationBar().branchView();
    ASSERT_FALSE(branches.isHidden());
    EXPECT_EQ(branches.label().text(), "2/2");
    // The whole of "2/2" fits its label, the kerning around the slash included.
    EXPECT_FALSE(branches.label().isTruncated());
    ASSERT_TRUE(tap(branches.leftImage()));
    ASSERT_TRUE(runFrames([&] { return shown(MessageRole::assistant) == first; }))
        << "the branch did not switch";
    settle();
    const auto firstRow = answerRow(first);
    ASSERT_TRUE(firstRow);
    EXPECT_EQ(firstRow->operationBar().branchView().label().text(), "1/2");
}

// A tap on the prompt's bubble edits it: the composer takes the prompt, and sending makes a second
// prompt (with its own answer) beside the first, which the prompt row's chooser steps back to.
TEST_F(ChatScreenActions, EditingAPromptMakesABranchTheChooserStepsThrough) {
    showScreen();
    ASSERT_TRUE(sendAndWait("first words"));
    const auto prompt = shown(MessageRole::user);
    const auto firstAnswer = shown(MessageRole::assistant);
    const auto row = promptRow(prompt);
    ASSERT_TRUE(row);
    ASSERT_TRUE(tap(row->bubbleView()));
    settle();
    ASSERT_TRUE(current()->editingInfo.wrappedValue()) << "the bubble did not start editing";
    EXPECT_EQ(field().text(), "first words");
    field().selectAll();
    field().insertText("second words");
    layout();
    ASSERT_TRUE(tap(sendButton()));
    ASSERT_TRUE(runFrames([&] {
        const auto edited = shown(MessageRole::user);
        return edited && edited != prompt && promptText(*edited) == "second words" && answerSettled();
    })) << "the edited prompt was not answered";
    settle();
    EXPECT_FALSE(current()->editingInfo.wrappedValue());
    const auto edited = shown(MessageRole::user);
    EXPECT_EQ(answerText(*shown(MessageRole::assistant)), "You said: second words");
    const auto editedRow = promptRow(edited);
    ASSERT_TRUE(editedRow);
    auto& branches = editedRow->operationBar().branchView();
    ASSERT_FALSE(branches.isHidden());
    EXPECT_EQ(branches.label().text(), "2/2");
    ASSERT_TRUE(tap(branches.leftImage()));
    ASSERT_TRUE(runFrames([&] { return shown(MessageRole::user) == prompt; })) << "the branch did not switch";
    settle();
    EXPECT_EQ(shown(MessageRole::assistant), firstAnswer);
    ASSERT_TRUE(promptRow(prompt));
    EXPECT_EQ(promptRow(prompt)->operationBar().branchView().label().text(), "1/2");
}

}  // namespace ChatScreenActionsTests
