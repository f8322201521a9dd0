// The page's one view of the current conversation: bindings re-pointed in one step when the
// conversation changes, the tidying of the one it leaves, the account's binding, edit mode, new
// chats and the batched diagram reconfiguration.
#include "tests/ChatPage/MessageBuilders.hpp"
#include "tests/ChatPage/ViewModelFixture.hpp"

#include "src/app/Account/GuestContext.hpp"
#include "src/storage/SingleUserKV.hpp"

namespace SessionBindingsTests {

using namespace ChatPageBuilders;
using AppModels::MessageRole;
using AppModels::Session;
using Position = VTEvent::Properties::MessageActionButtonPosition;

class SessionBindingsTests : public ViewModelFixture {
  protected:
    void SetUp() override {
        ViewModelFixture::SetUp();
        signIn();
        openPage();
    }
};

// Every binding shows the new conversation at once, and nothing the old one does reaches it any
// more; a subscriber made before the switch keeps working without subscribing again.
TEST_F(SessionBindingsTests, OneSubscriptionFollowsEveryConversation) {
    auto& bindings = model->sessionBinding;
    std::vector<std::optional<std::string>> titles;
    int commits = 0;
    const auto titleSink = bindings.sessionTitle.sink([&](const auto& title) { titles.push_back(title); });
    const auto commitSink = bindings.transactionCommitNotifier.sink([&](const auto&) { ++commits; });
    const auto first = localSession("first", "First");
    const auto second = localSession("second", "Second");
    show(first);
    show(second);
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles.back(), "Second");
    EXPECT_EQ(current(), second);

    struct Row {
        const char* name;
        std::function<void(Session&)> change;
        std::function<bool()> followed;
    };
    const auto file = std::make_shared<AppModels::Message::File>("f", "a.txt");
    const Row rows[] = {
        {"title", [](Session& s) { s.title = std::string("Renamed"); },
         [&] { return bindings.sessionTitle.wrappedValue() == "Renamed"; }},
        {"chat state", [](Session& s) { s.chatState = Session::ChatState::creating; },
         [&] { return bindings.chatState.wrappedValue() == Session::ChatState::creating; }},
        {"share mode", [](Session& s) { s.clientStatus.isInShareMode = true; },
         [&] { return bindings.isInShareMode.wrappedValue(); }},
        {"token usage", [](Session& s) { s.currentTokenUsage = std::optional<std::int64_t>(42); },
         [&] { return bindings.tokenUsage.wrappedValue() == 42; }},
        {"limit", [](Session& s) { s.reachMaxMessages = true; },
         [&] { return bindings.reachMaxMessages.wrappedValue(); }},
        {"characters", [](Session& s) { s.exceededInputCharacters = std::optional<std::int64_t>(7); },
         [&] { return bindings.exceededInputCharacters.wrappedValue() == 7; }},
        {"history", [](Session& s) { s.historyState = Session::HistoryState::fetchError; },
         [&] { return bindings.historyState.wrappedValue() == Session::HistoryState::fetchError; }},
        {"files", [&](Session& s) { s.uploading = std::vector{file}; },
         [&] { return bindings.uploadingFile.wrappedValue().size() == 1; }},
    };
    for (const auto& row : rows) {
        row.change(*first);
        EXPECT_FALSE(row.followed()) << row.name << ": the conversation left behind still reaches the page";
        row.change(*second);
        EXPECT_TRUE(row.followed()) << row.name;
    }
    const auto before = commits;
    auto stale = AppModels::SessionTransactionModifier::make(first);
    stale->hasModified = true;
    stale->commit();
    EXPECT_EQ(commits, before);
    auto fresh = AppModels::SessionTransactionModifier::make(second);
    fresh->hasModified = true;
    fresh->commit();
    EXPECT_EQ(commits, before + 1);
}

// Leaving a normal conversation ends its edit and share mode and reports why; leaving the new one
// does neither; the switch is reported with the new id, empty for the new conversation.
TEST_F(SessionBindingsTests, LeavingAConversationTidiesItUp) {
    const auto first = conversation("First", 2);
    first->clientStatus.banHistory = true;
    show(first);
    model->startEditing(first->messageStore.at(1), Position::footer);
    first->clientStatus.isInShareMode = true;
    ASSERT_TRUE(model->sessionBinding.editingInfo.wrappedValue());

    model->startNewChat(false, SessionManager::NewSessionTrigger::userClick);
    EXPECT_FALSE(first->editingInfo.wrappedValue());
    EXPECT_FALSE(first->clientStatus.isInShareMode.wrappedValue());
    const auto cancels = eventsNamed("edit_input_cancel");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(textOf(cancels[0], "edit_cancel_reason"), "change_session");
    EXPECT_EQ(textOf(cancels[0], "message_action_button_position"), "footer");
    EXPECT_EQ(integerOf(cancels[0], "chat_message_id"), 1);
    EXPECT_EQ(textOf(eventsNamed("switch_session").back(), "chat_session_id"), "");

    // The new conversation in edit mode is left without a report.
    const auto fresh = current();
    ASSERT_EQ(fresh->type, AppModels::SessionType::new_);
    fresh->editingInfo = Session::EditingInfo{first->messageStore.at(1), Position::menu, std::nullopt};
    show(localSession("second"));
    EXPECT_TRUE(fresh->editingInfo.wrappedValue()) << "a new conversation keeps its editing info";
    EXPECT_EQ(eventsNamed("edit_input_cancel").size(), 1u);
    EXPECT_EQ(textOf(eventsNamed("switch_session").back(), "chat_session_id"), "second");
}

// A new chat clears the stored current conversation and makes the account's new one current;
// signed out it is the guest's.
TEST_F(SessionBindingsTests, ANewChatMakesTheNewConversationCurrent) {
    show(localSession("kept"));
    account->kv->currentSessionId = std::optional<std::string>("kept");
    model->startNewChat(false, SessionManager::NewSessionTrigger::userClick);
    EXPECT_EQ(current(), account->sessionManager->sessionChanger().newSession);
    EXPECT_EQ(account->kv->currentSessionId.wrappedValue(), std::nullopt);
    EXPECT_EQ(model->sessionBinding.sessionTitle.wrappedValue(), current()->title.wrappedValue());
}

// Signing out switches the guest's share mode off; a page opened while signed in resets the guest
// conversation and stops no stream; muting follows the account.
TEST_F(SessionBindingsTests, TheAccountBindingFollowsSignInAndOut) {
    auto& guest = GuestContext::shared();
    EXPECT_EQ(guest.currentSession.wrappedValue(), guest.newSession)
        << "the page's sign-in left a fresh guest chat";
    account->muteInfo = std::optional<MuteInfo>(MuteInfo{});
    EXPECT_TRUE(model->contextBinding.muteInfo.wrappedValue());
    EXPECT_TRUE(model->muteInfo.wrappedValue()) << "the list reads the same holder";

    guest.currentSession.wrappedValue()->clientStatus.isInShareMode = true;
    AccountManager::shared().logout(account.get());
    Concurrency::MainActor::drain();
    EXPECT_FALSE(guest.currentSession.wrappedValue()->clientStatus.isInShareMode.wrappedValue());
    EXPECT_FALSE(model->contextBinding.muteInfo.wrappedValue());
    EXPECT_EQ(current(), guest.currentSession.wrappedValue());
    account.reset();
}

// Edit mode: only a message of the page's conversation; a local prompt prefers the last answer the
// service confirmed as its parent; leaving when not editing reports nothing.
TEST_F(SessionBindingsTests, EditModeStartsOnlyForTheConversationsOwnMessages) {
    auto session = conversation("Edits", 2);
    session->clientStatus.banHistory = true;
    const auto local = message(-3, MessageRole::user, {request("retry me")});
    local->parentId = 2;
    session->messageStore[-3] = local;
    show(session);
    // The builder links no children: the path is set by hand once the page has recommitted it.
    session->currentPath = {1, 2, -3};
    struct Row {
        const char* name;
        std::shared_ptr<AppModels::Message> message;
        bool editing;
        std::optional<AppModels::MessageId> preferParent;
    };
    const Row rows[] = {
        {"another conversation's", message(1, MessageRole::user, {request("elsewhere")}), false,
         std::nullopt},
        {"a service prompt", session->messageStore.at(1), true, std::nullopt},
        {"a local prompt", local, true, 2},
    };
    for (const auto& row : rows) {
        session->editingInfo = std::nullopt;
        model->startEditing(row.message, Position::menu);
        const auto info = session->editingInfo.wrappedValue();
        ASSERT_EQ(info.has_value(), row.editing) << row.name;
        if (info) {
            EXPECT_EQ(info->preferParentId, row.preferParent) << row.name;
        }
    }
    // Without a confirmed answer on the path there is no preferred parent.
    session->currentPath = {-3};
    model->startEditing(local, Position::menu);
    EXPECT_EQ(session->editingInfo.wrappedValue()->preferParentId, std::nullopt);

    model->exitEditing(nullptr, MessageViewModel::ExitEditingReason::messageCell);
    EXPECT_EQ(textOf(eventsNamed("edit_input_cancel").back(), "edit_cancel_reason"), "message_overlay");
    model->exitEditing(nullptr, MessageViewModel::ExitEditingReason::cancelButton);
    EXPECT_EQ(eventsNamed("edit_input_cancel").size(), 1u) << "not editing: nothing to report";
}

// Diagram reconfigurations within the batch window reach the list as one transaction, each known
// message once; an id no longer stored is skipped.
TEST_F(SessionBindingsTests, DiagramReconfigurationsAreBatched) {
    auto session = conversation("Diagrams", 4);
    session->clientStatus.banHistory = true;
    show(session);
    std::vector<std::shared_ptr<AppModels::SessionTransactionModifier>> commits;
    const auto sink =
        model->sessionBinding.transactionCommitNotifier.sink([&](const auto& t) { commits.push_back(t); });
    Concurrency::MainActor::setManualTime(true);
    for (int i = 0; i < 5; ++i) model->mermaidReconfigPublisher.send(2);
    model->mermaidReconfigPublisher.send(99);
    model->mermaidReconfigPublisher.send(4);
    Concurrency::MainActor::advanceTime(std::chrono::milliseconds(99));
    EXPECT_TRUE(commits.empty());
    Concurrency::MainActor::advanceTime(std::chrono::milliseconds(1));
    Concurrency::MainActor::setManualTime(false);
    ASSERT_EQ(commits.size(), 1u);
    const auto& updates = commits[0]->messageUpdate;
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates.at(2).rawValue, AppModels::MessageUpdateType::mermaid);
    EXPECT_EQ(updates.at(4).rawValue, AppModels::MessageUpdateType::mermaid);
}

}  // namespace SessionBindingsTests
