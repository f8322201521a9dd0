// The chat screen's actions on a conversation, driven by touches on the real controls against the
// local service: stopping an answer from the composer, regenerating it from its bar, editing a
// prompt from its bubble, and stepping through the branches that makes.
#include "platform/uikit/UIViewPresentation.hpp"
#include "src/Pages/Session/SessionMessage/BackToBottomButton/BackToBottomButton.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ActionAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ButtonContainerView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/EditingView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputViewModel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/SendButton.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextButton.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BranchChooseView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageView.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopBarUIKitView.hpp"
#include "src/events/RecordedTelemetry.hpp"
#include "src/foundation/TouchIntention.hpp"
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
    // A finger drawn through the window from `start` by `by`, in even steps of 10 ms.
    void drag(UIKit::CGPoint start, UIKit::CGPoint by, int steps = 20) {
        window->sendTouch(1, UIKit::UITouchPhase::began, start, touchTime);
        for (int i = 1; i <= steps; ++i) {
            touchTime += 0.01;
            window->sendTouch(1, UIKit::UITouchPhase::moved,
                              {start.x + by.x * i / steps, start.y + by.y * i / steps}, touchTime);
        }
        touchTime += 0.005;
        window->sendTouch(1, UIKit::UITouchPhase::ended, {start.x + by.x, start.y + by.y}, touchTime);
        touchTime += 1;
        settle(std::chrono::milliseconds(600));
    }
    // The given property of each recorded event of the name, in order.
    static std::vector<std::string> reported(const std::string& event, const std::string& property) {
        std::vector<std::string> found;
        for (const auto& entry : RecordedTelemetry::analyticsEvents()) {
            if (entry.name != event) continue;
            const auto it = entry.properties.find(property);
            const auto* text = it == entry.properties.end() ? nullptr : std::get_if<std::string>(&it->second);
            found.push_back(text ? *text : "<none>");
        }
        return found;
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

// While an answer streams, its status label is reported once each time the status it shows changes:
// text pieces and a token count that leave the status as it is send nothing.
TEST_F(ChatScreenActions, TheAnswersStatusIsReportedOncePerChange) {
    useRecordedAnswer(
        "count the changes",
        "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
        "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\",\"status\":"
        "\"WIP\",\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"One. \"}]}}}\n\n"
        "data: {\"p\":\"response/fragments/-1/content\",\"o\":\"APPEND\",\"v\":\"Two. \"}\n\n"
        "data: {\"p\":\"response/fragments/-1/content\",\"o\":\"APPEND\",\"v\":\"Three.\"}\n\n"
        "data: {\"p\":\"response/quasi_status\",\"o\":\"SET\",\"v\":\"INCOMPLETE\"}\n\n"
        "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"INCOMPLETE\"}\n\n"
        "data: {\"p\":\"response/accumulated_token_usage\",\"o\":\"SET\",\"v\":42}\n\n"
        "event: finish\ndata: {}\n\n");
    const auto statuses = [] {
        std::vector<std::string> found;
        for (const auto& entry : RecordedTelemetry::analyticsEvents()) {
            if (entry.name != "sse_msg_status_updated") continue;
            const auto it = entry.properties.find("chat_message_status");
            const auto* text = it == entry.properties.end() ? nullptr : std::get_if<std::string>(&it->second);
            found.push_back(text ? *text : "<none>");
        }
        return found;
    };
    const auto before = statuses().size();
    showScreen();
    ASSERT_TRUE(sendAndWait("count the changes"));
    const auto answer = shown(MessageRole::assistant);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, MessageStatus::incomplete);
    auto reported = statuses();
    reported.erase(reported.begin(), reported.begin() + static_cast<std::ptrdiff_t>(before));
    // Working; then interrupted, once the service says it stopped while the answer still says
    // working; then incomplete.
    EXPECT_EQ(reported, (std::vector<std::string>{"wip", "pending_incomplete", "incomplete"}));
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
    ASSERT_TRUE(std::holds_alternative<InputViewModel::CanStop>(input().sendButtonState.wrappedValue()));
    ASSERT_EQ(input().inputMode.wrappedValue(), AccountContext::InputMode::text);
    const auto clicksBefore = eventsNamed("stop_button_click").size();
    const auto stopsBefore = eventsNamed("stop_stream_success").size();
    // Held as long as a click lasts when the window's frames are slow.
    ASSERT_TRUE(tap(sendButton(), 0.3));
    // Well inside what the rest of the answer would take: the stream ends at the stop.
    ASSERT_TRUE(runFrames([&] { return answerSettled(); }, std::chrono::seconds(8)))
        << "the answer went on after the stop";
    const auto answer = shown(MessageRole::assistant);
    EXPECT_EQ(answer->status, MessageStatus::incomplete);
    EXPECT_EQ(answerText(*answer).find("Piece " + std::to_string(slowPieces - 1) + "."), std::string::npos);
    // The conversations' side took the stop: this conversation, this answer, softly, and never the
    // stream's own id.
    const auto stops = conversations->stopRequests();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].chatSessionId, current()->id);
    EXPECT_EQ(stops[0].messageId, answer->id);
    EXPECT_EQ(stops[0].mode, "soft");
    EXPECT_FALSE(stops[0].carriedClientStreamId);
    EXPECT_FALSE(model().sessionBinding.hasStoppableStream.wrappedValue());
    EXPECT_EQ(input().inputMode.wrappedValue(), AccountContext::InputMode::text);
    EXPECT_FALSE(std::holds_alternative<InputViewModel::CanStop>(input().sendButtonState.wrappedValue()));

    // The tap is reported, the service is asked once in the soft mode, and the stop that cut the
    // answer is reported when its stream leaves the conversation.
    const auto clicks = eventsNamed("stop_button_click");
    ASSERT_EQ(clicks.size(), clicksBefore + 1);
    EXPECT_EQ(integerOf(clicks.back(), "chat_message_id"), answer->id);
    EXPECT_EQ(integerOf(clicks.back(), "is_pending_stop"), 0);
    const auto asked = server.requestsTo(std::string(LocalService::CompletionService::stopPath));
    ASSERT_EQ(asked.size(), 1u);
    const auto body = boost::json::parse(asked[0].body).as_object();
    EXPECT_EQ(body.at("message_id").as_int64(), answer->id);
    EXPECT_EQ(body.at("mode").as_string(), "soft");
    EXPECT_FALSE(body.contains("client_stream_id"));
    const auto stopped = eventsNamed("stop_stream_success");
    ASSERT_EQ(stopped.size(), stopsBefore + 1);
    EXPECT_EQ(textOf(stopped.back(), "stop_stream_reason"), "stop_button");
    EXPECT_EQ(integerOf(stopped.back(), "chat_message_id"), answer->id);
    EXPECT_EQ(textOf(stopped.back(), "conversation_mode"), "DEFAULT");
    EXPECT_GE(integerOf(stopped.back(), "time_elapsed"), 0);
}

// A screen made anew while an answer is written (as a scene connected again builds it) leaves the old
// page's view model nothing to follow: the next change of conversation is handled, and reported, once.
TEST_F(ChatScreenActions, AScreenMadeAnewWhileAnAnswerIsWrittenLeavesNoOldViewModelListening) {
    useSlowAnswer("tell it slowly");
    showScreen();
    send("tell it slowly");
    ASSERT_TRUE(runFrames([&] {
        const auto answer = shown(MessageRole::assistant);
        return answer && answerText(*answer).find("Piece 1.") != std::string::npos;
    }));
    const std::weak_ptr<MessageViewModel> old = page().viewModel();
    showScreen();
    EXPECT_TRUE(old.expired()) << "the old page's view model outlived its page";
    const auto switches = eventsNamed("switch_session").size();
    const auto topBar = std::dynamic_pointer_cast<SessionMessageTopBarUIKitView>(page().topBarView());
    ASSERT_TRUE(topBar);
    ASSERT_TRUE(tap(*topBar->rightButton())) << "the new chat button is covered";
    settle();
    EXPECT_EQ(eventsNamed("switch_session").size(), switches + 1) << "an old page still follows the account";
}

// A service that answers a new conversation in its older, bare shape: the first prompt still goes
// into that conversation, once the create answer's first reading has been reported as bad data.
TEST_F(ChatScreenActions, AFirstPromptGoesIntoAConversationOfTheOlderShape) {
    auto options = conversationOptions();
    options.bareSessionOnCreate = true;
    conversations.emplace(server, options);
    conversations->serveStops(server, completions->answerStopper());
    const auto reportsOfCreate = [] {
        std::size_t count = 0;
        for (const auto& entry : RecordedTelemetry::analyticsEvents()) {
            if (entry.name != "http_bad_response_data") continue;
            const auto it = entry.properties.find("http_request_path");
            const auto* path = it == entry.properties.end() ? nullptr : std::get_if<std::string>(&it->second);
            count += path && *path == "/api/v0/chat_session/create" ? 1 : 0;
        }
        return count;
    };
    const auto before = reportsOfCreate();
    showScreen();
    ASSERT_TRUE(sendAndWait("hello there"));
    const auto made = conversations->sessions();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(current()->id, made[0].id);
    EXPECT_EQ(conversations->messages(made[0].id).size(), 2u);
    EXPECT_EQ(reportsOfCreate() - before, 1u);
}

// A prompt sent into the conversation and a regeneration from the answer's bar both take the
// keyboard away as they go out, whoever had it.
TEST_F(ChatScreenActions, APromptOrARegenerationClosesTheKeyboardAsItGoesOut) {
    showScreen();
    ASSERT_TRUE(sendAndWait("hello there"));
    enum class Action { send, regenerate };
    const std::pair<const char*, Action> rows[] = {{"a prompt", Action::send}, {"a regeneration", Action::regenerate}};
    for (const auto& [name, action] : rows) {
        SCOPED_TRACE(name);
        const auto before = shown(MessageRole::assistant);
        ASSERT_TRUE(tap(*composer().textInputView()));
        ASSERT_TRUE(field().isFirstResponder());
        if (action == Action::send) {
            field().insertText("and one more");
            layout();
            ASSERT_TRUE(tap(sendButton()));
        } else {
            const auto row = answerRow(before);
            ASSERT_TRUE(row);
            ASSERT_TRUE(tap(row->operationBar().buttonsGroup().regenerateBtn()));
        }
        EXPECT_FALSE(field().isFirstResponder());
        ASSERT_TRUE(runFrames([&] { return shown(MessageRole::assistant) != before && answerSettled(); }));
        settle();
    }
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

// An answer the service ended incomplete offers its continue capsule under the answer; tapped where
// it is drawn, it asks the service to go on with that answer, which then ends without the capsule.
TEST_F(ChatScreenActions, TheContinueCapsuleOfAnIncompleteAnswerAsksTheServiceToGoOn) {
    useRecordedAnswer(
        "tell me everything",
        "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
        "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\",\"status\":"
        "\"WIP\",\"fragments\":[{\"id\":1,\"type\":\"RESPONSE\",\"content\":\"The first half.\"}]}}}\n\n"
        "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"INCOMPLETE\"}\n\nevent: finish\ndata: {}\n\n");
    showScreen();
    ASSERT_TRUE(sendAndWait("tell me everything"));
    const auto answer = shown(MessageRole::assistant);
    ASSERT_TRUE(answer);
    auto row = answerRow(answer);
    ASSERT_TRUE(row);
    auto& strip = row->operationBar().interruptedView();
    ASSERT_FALSE(strip.isHidden()) << "an incomplete answer offers to continue";
    ASSERT_FALSE(strip.standaloneActionButton().isHidden());
    EXPECT_TRUE(strip.horizontalContainer().isHidden());
    const std::string path = "/api/v0/chat/continue";
    ASSERT_TRUE(server.requestsTo(path).empty());
    ASSERT_TRUE(tap(strip.standaloneActionButton()));
    ASSERT_TRUE(runFrames([&] { return !server.requestsTo(path).empty() && answerSettled(); }))
        << "nothing asked the service to go on";
    settle();
    const auto asked = server.requestsTo(path);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(boost::json::parse(asked[0].body).at("message_id").as_int64(), answer->id);
    int clicks = 0;
    for (const auto& entry : RecordedTelemetry::analyticsEvents()) clicks += entry.name == "chat_continue_click";
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(shown(MessageRole::assistant), answer) << "the same answer goes on";
    EXPECT_EQ(answer->status, MessageStatus::finished);
    row = answerRow(answer);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->operationBar().interruptedView().isHidden()) << "a finished answer offers nothing";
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

// The composer's trailing buttons follow what can be done: voice on an empty field, send once there
// is text, stop and the keyboard while an answer streams in voice input. Only the send button
// leaving beside the keyboard is animated, under a frozen picture of itself.
TEST_F(ChatScreenActions, ThePrimaryButtonsFollowTheComposerAndAnimateOnlyBesideTheKeyboardOrVoice) {
    using State = InputViewModel::PrimaryButtonState;
    useSlowAnswer("slowly");
    showScreen();
    settle();
    const auto& b = composer().actionAreaView()->primaryButtons();
    const auto shows = [&](const ButtonContainerView& slot) {
        window->layoutIfNeeded();
        return slot.isButtonVisible() && slot.bounds().size.width > 0 && slot.alpha() > 0;
    };
    const auto outer = [](const auto& button) { return button.pointInsideExtendedEdgeInsets.right; };

    ASSERT_EQ(input().primaryButtonState.wrappedValue(), (State{true, false, false}));
    EXPECT_TRUE(shows(*b.voiceSlot));
    EXPECT_FALSE(shows(*b.sendSlot));
    EXPECT_FALSE(shows(*b.textSlot));
    EXPECT_EQ(outer(*b.voice), 12);

    // Voice to send: no animation, the send button is there at once at full size.
    ASSERT_TRUE(tap(*composer().textInputView()));
    field().insertText("slowly");
    layout();
    ASSERT_EQ(input().primaryButtonState.wrappedValue(), (State{false, false, true}));
    EXPECT_FALSE(b.sendSlot->frozenSnapshot());
    EXPECT_EQ(UIKit::presentationState(*b.sendSlot).alpha, 1);
    EXPECT_TRUE(UIKit::presentationState(*b.send).transform.isIdentity());
    EXPECT_TRUE(shows(*b.sendSlot));
    EXPECT_FALSE(shows(*b.voiceSlot));
    EXPECT_EQ(outer(*b.send), 12);
    EXPECT_EQ(outer(*b.voice), 0);

    // While it streams the send button stops; a tap on the voice button, through hit testing,
    // brings the keyboard button beside it.
    ASSERT_TRUE(tap(sendButton()));
    ASSERT_TRUE(runFrames([&] {
        return input().primaryButtonState.wrappedValue() == State{true, false, true};
    }));
    ASSERT_TRUE(tap(*b.voice));
    ASSERT_EQ(input().inputMode.wrappedValue(), AccountContext::InputMode::voice);
    ASSERT_EQ(input().primaryButtonState.wrappedValue(), (State{false, true, true}));
    EXPECT_TRUE(shows(*b.textSlot));
    EXPECT_TRUE(shows(*b.sendSlot));
    EXPECT_FALSE(shows(*b.voiceSlot));
    EXPECT_EQ(outer(*b.text), 0);  // the send button is the outermost

    // Stopping leaves the keyboard alone: the send button fades and shrinks away under its picture.
    // What the change does is read as it happens (after the composer's own handling of it): how many
    // frames the tap's own waiting lets pass before the test looks again depends on the machine.
    bool frozenAtStop = false;
    bool fadesAtStop = false;
    const auto watch = input().primaryButtonState.publisher().sink([&](const State& state) {
        if (!(state == State{false, true, false})) return;
        frozenAtStop = b.sendSlot->frozenSnapshot() != nullptr;
        fadesAtStop = b.sendSlot->alpha() == 0 && UIKit::presentationState(*b.sendSlot).alpha == 1;
    });
    ASSERT_TRUE(tap(sendButton(), 0.3));
    ASSERT_TRUE(runFrames(
        [&] {
            return input().primaryButtonState.wrappedValue() == State{false, true, false};
        },
        std::chrono::seconds(8)));
    EXPECT_TRUE(frozenAtStop) << "the send button leaves under a frozen picture of itself";
    EXPECT_TRUE(fadesAtStop) << "it fades from where it stands";
    EXPECT_EQ(outer(*b.text), 12);
    stepFrames(30);
    EXPECT_FALSE(b.sendSlot->frozenSnapshot());
    EXPECT_FALSE(b.send->isHidden());
    EXPECT_EQ(UIKit::presentationState(*b.sendSlot).alpha, 0);
    EXPECT_NEAR(UIKit::presentationState(*b.send).transform.a, 0.67, 1e-9);
    EXPECT_FALSE(shows(*b.sendSlot));
    EXPECT_TRUE(shows(*b.textSlot));
}

// A tap or a drag on the list takes the composer's keyboard away; a tap on a row's button only
// acts, and a tap on a prompt's bubble edits the prompt with the keyboard up.
TEST_F(ChatScreenActions, TapsAndDragsOnTheListCloseTheComposersKeyboardButNotItsButtons) {
    showScreen();
    ASSERT_TRUE(sendAndWait("hello there"));
    const auto answer = shown(MessageRole::assistant);
    const auto prompt = shown(MessageRole::user);
    struct Case {
        const char* name;
        std::function<bool()> act;
        bool keyboardStays;
    };
    const Case cases[] = {
        {"a tap on the answer's text", [&] { return tap(answerRow(answer)->fragmentsView()); }, false},
        {"a tap on the answer's copy button",
         [&] { return tap(answerRow(answer)->operationBar().buttonsGroup().copyBtn()); }, true},
        {"a drag on the list",
         [&] {
             // From the answer's text: with the keyboard up the composer covers the list's lower part.
             auto& text = answerRow(answer)->fragmentsView();
             drag(text.convertPointTo({text.bounds().size.width / 2, text.bounds().size.height / 2}, nullptr),
                  {0, 120});
             return true;
         },
         false},
        {"a tap on the prompt's bubble", [&] { return tap(promptRow(prompt)->bubbleView()); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(tap(*composer().textInputView()));
        ASSERT_TRUE(field().isFirstResponder());
        ASSERT_TRUE(c.act()) << "covered";
        settle();
        EXPECT_EQ(field().isFirstResponder(), c.keyboardStays);
    }
    EXPECT_TRUE(current()->editingInfo.wrappedValue()) << "the bubble's tap edits its prompt";
}

// While a prompt is edited, a second tap on its bubble makes the composer hop and takes the keyboard
// there, and reports the edit again; a tap elsewhere on the list, or opening the sidebar with a pan,
// ends the edit and says why.
TEST_F(ChatScreenActions, TheEditedPromptPointsAtTheComposerAndATapOrTheSidebarEndsTheEdit) {
    showScreen();
    ASSERT_TRUE(sendAndWait("first words"));
    const auto prompt = shown(MessageRole::user);
    const auto answer = shown(MessageRole::assistant);
    const auto clicks = reported("edit_input_click", "message_action_button_position").size();
    const auto cancels = reported("edit_input_cancel", "edit_cancel_reason").size();
    ASSERT_TRUE(tap(promptRow(prompt)->bubbleView()));
    ASSERT_TRUE(current()->editingInfo.wrappedValue());

    // The second tap: a hop of 12 points that rises over a tenth of a second.
    field().resignFirstResponder();
    settle();
    auto& bubble = promptRow(prompt)->bubbleView();
    const auto point =
        bubble.convertPointTo({bubble.bounds().size.width / 2, bubble.bounds().size.height / 2}, nullptr);
    window->sendTouch(1, UIKit::UITouchPhase::began, point, touchTime);
    window->sendTouch(1, UIKit::UITouchPhase::ended, point, touchTime + 0.05);
    touchTime += 1;
    stepFrames(2);
    const auto backdrop = page().composerBackground();
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->transform().ty, -12);
    EXPECT_LT(UIKit::presentationState(*backdrop).transform.ty, 0);
    EXPECT_TRUE(field().isFirstResponder());
    settle(std::chrono::milliseconds(700));
    EXPECT_TRUE(backdrop->transform().isIdentity());
    EXPECT_TRUE(current()->editingInfo.wrappedValue()) << "the edit goes on";
    auto positions = reported("edit_input_click", "message_action_button_position");
    positions.erase(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(clicks));
    EXPECT_EQ(positions, (std::vector<std::string>{"user_bubble", "user_bubble"}));

    // A tap on the answer's row (its content stands aside in edit mode) ends it.
    const auto answerCell = list().cellForRowAt(*list().indexPath(answer));
    ASSERT_TRUE(answerCell);
    ASSERT_TRUE(tap(*answerCell));
    EXPECT_FALSE(current()->editingInfo.wrappedValue());

    // So does a pan that opens the sidebar.
    ASSERT_TRUE(tap(promptRow(prompt)->bubbleView()));
    ASSERT_TRUE(current()->editingInfo.wrappedValue());
    const auto savedClock = TouchIntention::clock();
    TouchIntention::clock() = [this] { return touchTime; };
    // Across the top bar: a pan over the list would scroll the list and end the edit by itself.
    const auto bar = page().topBarView();
    const auto start = bar->convertPointTo({60, bar->bounds().size.height - 20}, nullptr);
    drag(start, {220, 0});
    TouchIntention::clock() = savedClock;
    EXPECT_TRUE(screen->isSiderOpen());
    EXPECT_FALSE(current()->editingInfo.wrappedValue());
    auto reasons = reported("edit_input_cancel", "edit_cancel_reason");
    reasons.erase(reasons.begin(), reasons.begin() + static_cast<std::ptrdiff_t>(cancels));
    EXPECT_EQ(reasons, (std::vector<std::string>{"message_overlay", "open_session_list"}));
}

// Scrolled up, the round button brings the reader back down; editing a prompt hides it whatever the
// scroll, and leaving the edit brings it back. All through the window's touches.
TEST_F(ChatScreenActions, BackToBottomFollowsTheScrollAndStepsAsideWhileEditing) {
    useLongAnswer();
    showScreen();
    ASSERT_TRUE(sendAndWait("long answer please"));
    // The list at rest, whatever few frames a loaded machine ran in the wall time: a finger put on
    // a list still scrolling to the answer's end would stop it short.
    const auto atRest = [&] { return !list().isDecelerating() && !list().isScrollAnimating(); };
    ASSERT_TRUE(runFrames(atRest));
    auto& button = *page().backToBottomButton();
    EXPECT_EQ(button.alpha(), 0);
    EXPECT_FALSE(tap(button)) << "a hidden button takes no touch";

    // A pull down the list, held still before the lift, leaves it far above its bottom.
    const auto shownArea = list().bounds();
    const auto start =
        list().convertPointTo({shownArea.midX(), shownArea.minY() + shownArea.height() / 5}, nullptr);
    window->sendTouch(1, UIKit::UITouchPhase::began, start, touchTime);
    for (int i = 1; i <= 30; ++i) {
        touchTime += 1.0 / 60;
        window->sendTouch(1, UIKit::UITouchPhase::moved, {start.x, start.y + 20.0 * i}, touchTime);
    }
    touchTime += 0.5;
    window->sendTouch(1, UIKit::UITouchPhase::moved, {start.x, start.y + 600}, touchTime);
    window->sendTouch(1, UIKit::UITouchPhase::ended, {start.x, start.y + 600}, touchTime);
    touchTime += 1;
    ASSERT_TRUE(runFrames(atRest));
    settle();
    ASSERT_GT(distanceToBottom(), 80);
    ASSERT_TRUE(button.isVisible());
    EXPECT_EQ(button.alpha(), 1);
    EXPECT_EQ(button.transform().a, 1);
    layout();
    const auto card = button.convertRectTo(button.bounds(), nullptr);
    EXPECT_DOUBLE_EQ(card.width(), 34);
    EXPECT_DOUBLE_EQ(card.height(), 34);

    const auto row = promptRow(shown(MessageRole::user));
    ASSERT_TRUE(row) << "the prompt scrolled out of sight";
    ASSERT_TRUE(tap(row->bubbleView())) << "the bubble is covered; the list is " << distanceToBottom()
                                        << " pt above its bottom";
    settle();
    ASSERT_TRUE(current()->editingInfo.wrappedValue()) << "the bubble did not start editing";
    EXPECT_FALSE(button.isVisible());
    EXPECT_EQ(button.alpha(), 0);
    EXPECT_DOUBLE_EQ(button.transform().a, 0.85);
    EXPECT_FALSE(tap(button)) << "hidden while editing";

    layout();
    ASSERT_TRUE(tap(*composer().editingView()->cancelBtn));
    settle();
    ASSERT_FALSE(current()->editingInfo.wrappedValue()) << "the edit did not end";
    EXPECT_TRUE(button.isVisible()) << "the list still wants it";
    EXPECT_EQ(button.alpha(), 1);

    ASSERT_TRUE(tap(button)) << "something covers the button";
    ASSERT_TRUE(stepFrames(60));
    EXPECT_LE(distanceToBottom(), 4);
    EXPECT_FALSE(button.isVisible());
}

}  // namespace ChatScreenActionsTests
