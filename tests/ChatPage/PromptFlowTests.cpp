// The page's side of every prompt, against the local service's streamed answers: the first prompt of
// a new conversation and the next ones, edits of service and of local prompts, resends, and the
// resumption of an answer the service is still writing, by button, foreground and network.
#include "tests/ChatPage/ViewModelFixture.hpp"

#include "platform/uikit/UIApplication.hpp"
#include "src/network/NWPathListener.hpp"

#include <boost/json.hpp>

namespace PromptFlowTests {

using AppModels::MessageStatus;
using LocalService::AnswerService;

class PromptFlowTests : public ViewModelFixture {
  protected:
    void SetUp() override {
        ViewModelFixture::SetUp();
        signIn();
        openPage();
    }

    void send(const std::string& text, std::vector<std::string>* refusals = nullptr) {
        int restored = 0;
        awaitVoid(model->sendPrompt(
            UserPrompt{text, std::nullopt, {}}, current(), {}, {}, [&] { ++restored; },
            [refusals](const std::string& reason) {
                if (refusals) refusals->push_back(reason);
            }));
        runUntil([] { return false; }, std::chrono::milliseconds(20));
    }

    // Runs until the flow started by the call has finished its answer.
    void finishStreams(const std::shared_ptr<AppModels::Session>& session) {
        ASSERT_TRUE(runUntil([&] {
            return session->streams->_stream.wrappedValue().empty() &&
                   session->streams->_preSending.wrappedValue().empty();
        }));
    }

    static boost::json::object bodyOf(const LocalService::Request& request) {
        return boost::json::parse(request.body).as_object();
    }

    // Opens a conversation whose answer the service is still writing and the app does not follow: it
    // was opened without network, or its first resume was refused. Null when it never got there.
    std::shared_ptr<AppModels::Message> openUnfollowedAnswer(const std::string& prompt, bool offlineAtOpen) {
        const auto id = answers->seedConversationWithUnfinishedAnswer(prompt, 2);
        if (offlineAtOpen) {
            network->set(false);
        } else {
            answers->plan("/api/v0/chat/resume_stream", {.httpStatus = 503});
        }
        ServerModels::Session listed;
        listed.id = id;
        show(AppModels::Session::fromServer(listed));
        const auto session = current();
        const std::size_t refusedResumes = offlineAtOpen ? 0u : 1u;
        if (!runUntil([&] {
                return session->historyState.wrappedValue() == AppModels::Session::HistoryState::idle &&
                       !session->unattachedWipAnswers().empty() &&
                       session->streams->_stream.wrappedValue().empty() &&
                       requestsTo("/api/v0/chat/resume_stream") >= refusedResumes &&
                       NWPathListener::shared().isSatisfyPublisher().wrappedValue() == !offlineAtOpen;
            }))
            return nullptr;
        Concurrency::MainActor::drain();
        return session->unattachedWipAnswers().front();
    }

    std::shared_ptr<AppModels::Message> promptOf(const std::shared_ptr<AppModels::Session>& session,
                                                 int round) {
        int seen = 0;
        for (const auto& message : session->currentPathMessages()) {
            if (message->role == AppModels::MessageRole::user && ++seen == round) return message;
        }
        return nullptr;
    }
};

// The first prompt creates the conversation, which the page then shows; the next one goes into it.
TEST_F(PromptFlowTests, APromptGoesIntoANewConversationAndThenIntoTheSameOne) {
    ASSERT_EQ(current()->type, AppModels::SessionType::new_);
    send("hello");
    const auto session = current();
    ASSERT_EQ(session->type, AppModels::SessionType::normal);
    EXPECT_EQ(answerText(*lastAnswer(*session)), AnswerService::expectedAnswer("hello"));
    EXPECT_EQ(model->sessionBinding.sessionTitle.wrappedValue(), "About: hello");

    send("again");
    EXPECT_EQ(current(), session);
    ASSERT_EQ(session->currentPathMessages().size(), 4u);
    EXPECT_EQ(answerText(*lastAnswer(*session)), AnswerService::expectedAnswer("again"));
    EXPECT_EQ(lastAnswer(*session)->status, MessageStatus::finished);
    EXPECT_TRUE(model->sessionBinding.canSendNextMessage.wrappedValue());
    EXPECT_FALSE(model->sessionBinding.hasStoppableStream.wrappedValue());
}

// Without an account nothing is sent and the completion is not called.
TEST_F(PromptFlowTests, SignedOutNothingIsSent) {
    AccountManager::shared().logout(account.get());
    account.reset();
    Concurrency::MainActor::drain();
    std::vector<std::string> refusals;
    send("nobody", &refusals);
    EXPECT_TRUE(refusals.empty());
    EXPECT_EQ(requestsTo("/api/v0/chat/completion"), 0u);
}

// An edit of a prompt the service has makes a new branch under the same parent, sent as an edit of
// that prompt; edit mode, the draft and the attachments are cleared first.
TEST_F(PromptFlowTests, AnEditOfAServicePromptMakesANewBranch) {
    send("first");
    const auto session = current();
    const auto original = promptOf(session, 1);
    ASSERT_TRUE(original);
    model->startEditing(original, VTEvent::Properties::MessageActionButtonPosition::menu);
    session->clientStatus.draftPrompt = "typed";
    session->uploading = std::vector{std::make_shared<AppModels::Message::File>("f", "a.txt")};

    model->editServerMessage(original, UserPrompt{"second thoughts", std::nullopt, {}},
                             {ChatOperationType::search});
    ASSERT_TRUE(runUntil([&] { return requestsTo("/api/v0/chat/edit_message") == 1; }));
    EXPECT_FALSE(session->editingInfo.wrappedValue());
    EXPECT_TRUE(session->clientStatus.draftPrompt.empty());
    EXPECT_TRUE(session->uploading.wrappedValue().empty());
    finishStreams(session);

    const auto sent = server.requestsTo("/api/v0/chat/edit_message");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]).at("message_id").as_int64(), original->id);
    EXPECT_EQ(bodyOf(sent[0]).at("prompt").as_string(), "second thoughts");
    EXPECT_TRUE(bodyOf(sent[0]).at("search_enabled").as_bool());
    EXPECT_FALSE(bodyOf(sent[0]).at("thinking_enabled").as_bool());
    const auto edited = promptOf(session, 1);
    ASSERT_NE(edited, original);
    EXPECT_EQ(edited->parentId, original->parentId);
    const auto branch = session->branchIndex(*edited);
    ASSERT_TRUE(branch);
    EXPECT_EQ(branch->second, 2u);
    EXPECT_EQ(lastAnswer(*session)->status, MessageStatus::finished);
}

// A prompt the service refused stays local: its edit rewrites it in place and sends it again as a
// new prompt; the retry of a refused edit goes out as an edit of its target again.
TEST_F(PromptFlowTests, LocalPromptsAreRewrittenAndResent) {
    send("first");
    const auto session = current();
    answers->plan("/api/v0/chat/completion", {.bizCode = 6});
    send("refused");
    const auto local = promptOf(session, 2);
    ASSERT_TRUE(local);
    ASSERT_LT(local->id, -1);

    model->editLocalMessage(local, UserPrompt{"rewritten", std::nullopt, {}}, {});
    ASSERT_TRUE(runUntil([&] { return local->id >= 0; }));
    finishStreams(session);
    EXPECT_EQ(promptOf(session, 2), local) << "the same prompt, rewritten";
    EXPECT_EQ(answerText(*lastAnswer(*session)), AnswerService::expectedAnswer("rewritten"));
    const auto completions = server.requestsTo("/api/v0/chat/completion");
    EXPECT_EQ(bodyOf(completions.back()).at("prompt").as_string(), "rewritten");
    const auto resends = eventsNamed("message_resend_click");
    ASSERT_EQ(resends.size(), 1u);
    EXPECT_EQ(textOf(resends[0], "chat_session_id"), session->id);

    // An edit the service refused keeps its target: its retry is an edit, not a new prompt.
    const auto target = promptOf(session, 1);
    answers->plan("/api/v0/chat/edit_message", {.bizCode = 6});
    model->editServerMessage(target, UserPrompt{"edit refused", std::nullopt, {}}, {});
    ASSERT_TRUE(runUntil([&] { return requestsTo("/api/v0/chat/edit_message") == 1; }));
    finishStreams(session);
    const auto failed = promptOf(session, 1);
    ASSERT_TRUE(failed->clientStatus.editTargetId);
    ASSERT_LT(failed->id, -1);
    const auto completionsBefore = requestsTo("/api/v0/chat/completion");
    model->resendMessage(failed, {});
    ASSERT_TRUE(runUntil([&] { return requestsTo("/api/v0/chat/edit_message") == 2; }));
    finishStreams(session);
    EXPECT_EQ(requestsTo("/api/v0/chat/completion"), completionsBefore);
    EXPECT_EQ(bodyOf(server.requestsTo("/api/v0/chat/edit_message").back()).at("message_id").as_int64(),
              target->id);
    EXPECT_EQ(answerText(*lastAnswer(*session)), AnswerService::expectedAnswer("edit refused"));
}

// An answer the service is still writing and the app does not follow (its conversation opened without
// network, or its first resume was refused) is resumed when the network returns, the app comes back to
// the foreground or the button is tapped, and reported with the trigger.
TEST_F(PromptFlowTests, AnUnfinishedAnswerResumesOnForegroundAndNetworkReturn) {
    struct Row {
        const char* trigger;
        bool offlineAtOpen;  // else the resume at open is refused
        std::function<void(const std::shared_ptr<AppModels::Message>&)> fire;
    };
    const Row rows[] = {
        {"foreground", false, [](const auto&) { UIKit::UIApplication::shared().enterForeground(); }},
        {"network_satisfy", true, [this](const auto&) { network->set(true); }},
        {"button", false, [this](const auto& answer) { model->resumeMessage(answer); }},
    };
    for (const auto& row : rows) {
        const auto answer = openUnfollowedAnswer("left", row.offlineAtOpen);
        ASSERT_TRUE(answer) << row.trigger;
        const std::size_t refusedResumes = row.offlineAtOpen ? 0u : 1u;
        EXPECT_EQ(requestsTo("/api/v0/chat/resume_stream"), refusedResumes) << "no network: nothing resumes";

        const auto resumes = eventsNamed("message_resume").size();
        row.fire(answer);
        ASSERT_TRUE(runUntil([&] { return answer->status == MessageStatus::finished; })) << row.trigger;
        EXPECT_EQ(answerText(*answer), AnswerService::expectedAnswer("left"));
        const auto reported = eventsNamed("message_resume");
        ASSERT_EQ(reported.size(), resumes + 1) << row.trigger;
        EXPECT_EQ(textOf(reported.back(), "resume_trigger"), row.trigger);
        EXPECT_EQ(integerOf(reported.back(), "chat_message_id"), answer->id);
        server.clearRequests();
    }
}

// Two reasons to resume in one turn of the main loop, before the first resume has attached its
// stream (the phone wakes: the network comes back and the app comes to the foreground; the resume
// button is tapped as the app comes back), resume the answer once: one request, one report, the
// answer's text written once.
TEST_F(PromptFlowTests, TwoResumesInOneTurnResumeTheAnswerOnce) {
    struct Row {
        const char* name;
        bool offlineAtOpen;
        std::function<void(const std::shared_ptr<AppModels::Message>&)> fire;
    };
    auto& application = UIKit::UIApplication::shared();
    Combine::AnyCancellable wake;
    const Row rows[] = {
        {"network back, then the foreground in the same turn", true,
         [&](const auto&) {
             // Subscribed after the page: it runs in the turn that delivers the network's return.
             wake = NWPathListener::shared().isSatisfyPublisher().publisher().dropFirst().sink([&](bool up) {
                 if (up) application.enterForeground();
             });
             application.enterBackground();
             network->set(true);
         }},
        {"background and foreground twice", false,
         [&](const auto&) {
             application.enterBackground();
             application.enterForeground();
             application.enterBackground();
             application.enterForeground();
         }},
        {"foreground, then the resume button", false,
         [&](const auto& answer) {
             application.enterBackground();
             application.enterForeground();
             model->resumeMessage(answer);
         }},
    };
    for (const auto& row : rows) {
        const auto answer = openUnfollowedAnswer("once", row.offlineAtOpen);
        ASSERT_TRUE(answer) << row.name;
        const auto session = current();
        const std::size_t refusedResumes = row.offlineAtOpen ? 0u : 1u;
        const auto reports = eventsNamed("message_resume").size();

        row.fire(answer);
        ASSERT_TRUE(runUntil([&] {
            return answer->status == MessageStatus::finished && session->streams->_stream.wrappedValue().empty();
        })) << row.name;
        wake.cancel();
        EXPECT_EQ(requestsTo("/api/v0/chat/resume_stream"), refusedResumes + 1) << row.name;
        EXPECT_EQ(eventsNamed("message_resume").size(), reports + 1) << row.name;
        EXPECT_EQ(answerText(*answer), AnswerService::expectedAnswer("once")) << row.name;
        server.clearRequests();
    }
}

// The history of a conversation with an unfinished answer resumes it at once.
TEST_F(PromptFlowTests, HistoryResumesAnUnfinishedAnswer) {
    const auto id = answers->seedConversationWithUnfinishedAnswer("waiting", 1);
    ServerModels::Session listed;
    listed.id = id;
    show(AppModels::Session::fromServer(listed));
    const auto session = current();
    ASSERT_TRUE(runUntil([&] {
        const auto answer = lastAnswer(*session);
        return answer && answer->status == MessageStatus::finished;
    }));
    EXPECT_EQ(answerText(*lastAnswer(*session)), AnswerService::expectedAnswer("waiting"));
    EXPECT_EQ(textOf(eventsNamed("message_resume").back(), "resume_trigger"), "history");
    EXPECT_EQ(textOf(eventsNamed("fetch_history_messages").back(), "history_result_type"), "replace");
}

// Regenerate and continue report at once, before their streams start, each with the conversation's
// own id and a transaction of its own.
TEST_F(PromptFlowTests, RegenerateAndContinueReportAtOnceWithTransactionsOfTheirOwn) {
    using Position = VTEvent::Properties::MessageActionButtonPosition;
    send("hello");
    const auto session = current();
    const auto answer = lastAnswer(*session);
    ASSERT_TRUE(answer);

    model->regenerate(answer, Position::footer);
    const auto clicks = eventsNamed("regenerate_click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(textOf(clicks[0], "chat_session_id"), session->id);
    EXPECT_EQ(integerOf(clicks[0], "chat_message_id"), answer->id);
    EXPECT_EQ(textOf(clicks[0], "message_action_button_position"),
              VTEvent::Properties::text(Position::footer));
    finishStreams(session);

    model->continueMessage(lastAnswer(*session));
    const auto continues = eventsNamed("chat_continue_click");
    ASSERT_EQ(continues.size(), 1u);
    EXPECT_EQ(textOf(continues[0], "chat_session_id"), session->id);
    EXPECT_EQ(textOf(continues[0], "sse_transaction_uuid").size(), 36u);
    EXPECT_NE(textOf(continues[0], "sse_transaction_uuid"), textOf(clicks[0], "sse_transaction_uuid"));
    finishStreams(session);
}

// Regenerate streams a new answer to the same prompt as a second branch, which the path then shows.
TEST_F(PromptFlowTests, RegenerateStreamsANewBranchOfTheAnswer) {
    using Position = VTEvent::Properties::MessageActionButtonPosition;
    send("hello");
    const auto session = current();
    const auto first = lastAnswer(*session);
    ASSERT_TRUE(first);
    const auto prompt = promptOf(session, 1);
    ASSERT_TRUE(prompt);

    model->regenerate(first, Position::footer);
    ASSERT_TRUE(runUntil([&] { return lastAnswer(*session) != first; }));
    finishStreams(session);
    const auto requests = eventsNamed("sse_request");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(textOf(requests.back(), "stream_scenario"), "regenerate");
    EXPECT_EQ(textOf(requests.back(), "sse_transaction_uuid"),
              textOf(eventsNamed("regenerate_click").back(), "sse_transaction_uuid"));
    const auto second = lastAnswer(*session);
    EXPECT_FALSE(AppModels::isLocalMessageId(second->id));
    EXPECT_EQ(second->status, MessageStatus::finished);
    EXPECT_EQ(second->parentId, prompt->id);
    EXPECT_EQ(prompt->child.branchIds.size(), 2u);
    EXPECT_FALSE(answerText(*second).empty());
}

}  // namespace PromptFlowTests
