// Sending, regenerating, editing, continuing and stopping answers end to end against the local
// service, with the service's hints, toasts and behaviours.
#include "StreamEngineFixture.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/chat/LocalMessages.hpp"

#include <boost/json.hpp>

namespace StreamEngineFlowTests {

namespace {

using AppModels::MessageStatus;
using LocalService::AnswerService;

// boost::json::parse throws on malformed text, and as_object throws when the root is not an
// object, so a bad request body ends the test with an exception. The object is returned by value
// and outlives the parsed temporary.
boost::json::object bodyOf(const LocalService::Request& request) {
    return boost::json::parse(request.body).as_object();
}

// The first prompt opens the conversation and the second is prepared and run step by step in it.
// Together they show that the parent sent to the service moves from null to the id of the first
// answer.
TEST_F(StreamEngineTest, APromptInANewConversationThenInTheSameOne) {
    const auto session = sendNew("hello");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->id, "local-session-1");
    const auto first = lastAnswer(*session);
    ASSERT_TRUE(first);
    EXPECT_EQ(answerText(*first), AnswerService::expectedAnswer("hello"));
    EXPECT_EQ(first->status, MessageStatus::finished);
    // Ids given locally are negative, so a non-negative id shows that the service has confirmed
    // the message.
    EXPECT_GE(first->id, 0);
    const auto firstPrompt = session->messageStore.at(first->parentId);
    EXPECT_GE(firstPrompt->id, 0);  // the service's ids replaced the local ones
    EXPECT_EQ(session->title.wrappedValue(), "About: hello");
    // A finished run must leave nothing behind in either list: no stream still registered as
    // running, and none still waiting to be sent.
    EXPECT_TRUE(session->streams->_stream.wrappedValue().empty());
    EXPECT_TRUE(session->streams->_preSending.wrappedValue().empty());
    const auto& listed = account->sessionManager->sourcedSessionList().data;
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const auto& s) { return s == session; }));

    const auto context = prepareSend(session, "more");
    ASSERT_TRUE(context);
    awaitVoid(Sse::runCompletionStream(context));
    const auto second = lastAnswer(*session);
    ASSERT_TRUE(second);
    // The new round must add an answer of its own. If the second stream wrote into the first
    // answer, the last answer would still be the first one.
    EXPECT_NE(second, first);
    EXPECT_EQ(answerText(*second), AnswerService::expectedAnswer("more"));
    EXPECT_EQ(second->status, MessageStatus::finished);
    const auto sent = server.requestsTo("/api/v0/chat/completion");
    // This asserts rather than expects, because the next lines index into the list and would read
    // past its end if a request were absent.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(bodyOf(sent[0]).at("parent_message_id").is_null());  // the first prompt hangs from the root
    // as_int64 throws if the value is null, so this also fails when the second prompt is sent as
    // if it hung from the root.
    EXPECT_EQ(bodyOf(sent[1]).at("parent_message_id").as_int64(), first->id);
    EXPECT_EQ(bodyOf(sent[1]).at("chat_session_id").as_string(), session->id);
    EXPECT_FALSE(sent[1].header("x-vt-pow-response").empty());
    EXPECT_EQ(session->currentPathMessages().size(), 4u);  // two rounds
    EXPECT_TRUE(session->streams->_stream.wrappedValue().empty());
}

// Regenerating takes two steps: prepare puts a new answer under the same prompt and returns a
// context, and run streams into it. The first answer stays in the conversation as the other
// branch.
TEST_F(StreamEngineTest, RegenerateMakesANewBranchOfThePrompt) {
    const auto session = sendNew("q");
    ASSERT_TRUE(session);
    const auto first = lastAnswer(*session);
    auto prepared = await(Sse::prepareRegenerateStream(session, first, account, {}, Sse::Transaction{}));
    ASSERT_TRUE(prepared);
    awaitVoid(Sse::runRegenerateStream(prepared->context));
    const auto regenerated = lastAnswer(*session);
    ASSERT_NE(regenerated, first);
    EXPECT_EQ(answerText(*regenerated), AnswerService::expectedRegeneratedAnswer("q"));
    EXPECT_EQ(regenerated->status, MessageStatus::finished);
    // Both answers hang from the same prompt, and that shared parent is what makes them branches
    // of each other.
    EXPECT_EQ(regenerated->parentId, first->parentId);
    const auto branches = session->branchIndex(*regenerated);
    ASSERT_TRUE(branches);
    EXPECT_EQ(branches->second, 2u);
    const auto sent = server.requestsTo("/api/v0/chat/regenerate");
    ASSERT_EQ(sent.size(), 1u);
    // The request names the answer being regenerated, not the prompt above it.
    EXPECT_EQ(bodyOf(sent[0]).at("child_message_id").as_int64(), first->id);
}

// A regeneration the service refuses takes its placeholder away and shows again the answer it
// displaced, not the prompt's latest branch.
TEST_F(StreamEngineTest, ARefusedRegenerationShowsTheAnswerItDisplaced) {
    const auto session = sendNew("q");
    ASSERT_TRUE(session);
    const auto first = lastAnswer(*session);
    // A second branch is needed before the refusals. With one answer under the prompt, the
    // displaced answer and the latest branch would be the same, and the checks below could not
    // tell which of them was restored.
    auto again = await(Sse::prepareRegenerateStream(session, first, account, {}, Sse::Transaction{}));
    ASSERT_TRUE(again);
    awaitVoid(Sse::runRegenerateStream(again->context));
    ASSERT_NE(lastAnswer(*session)->id, first->id);  // the second branch is shown

    const std::pair<const char*, AnswerService::Plan> rows[] = {{"an HTTP status", {.httpStatus = 500}},
                                                                {"a business code", {.bizCode = 22}}};
    for (const auto& [name, plan] : rows) {
        SCOPED_TRACE(name);
        // Shows the first branch again before each row. selectBranch yields the path through that
        // answer, reloadPath records it in the modifier, and commit applies it to the
        // conversation. Without this step the first row would start from the second branch, and
        // restoring the displaced answer would prove nothing.
        const auto choosing = AppModels::SessionTransactionModifier::make(session);
        choosing->reloadPath(session->selectBranch(first->id),
                             AppModels::SessionPathRefreshType::normal(false, false, false));
        session->commit(choosing);
        ASSERT_EQ(lastAnswer(*session)->id, first->id);
        answers->plan("/api/v0/chat/regenerate", plan);
        auto prepared = await(Sse::prepareRegenerateStream(session, first, account, {}, Sse::Transaction{}));
        ASSERT_TRUE(prepared);
        // The placeholder is held by its own pointer, because its id is still needed after the
        // refused run has taken it out of the store.
        const auto placeholder = prepared->context->agent;
        // Preparing alone already puts the placeholder on screen, before the run sends its
        // request.
        ASSERT_EQ(lastAnswer(*session)->id, placeholder->id);
        awaitVoid(Sse::runRegenerateStream(prepared->context));
        EXPECT_FALSE(session->messageStore.contains(placeholder->id));
        EXPECT_EQ(lastAnswer(*session)->id, first->id);
    }
}

// There are two routes for an edit. A prompt the service knows goes to the edit path with its id
// as the target, while a prompt that has only a local id has nothing on the service to edit and
// goes out as a completion.
TEST_F(StreamEngineTest, AnEditWithAServiceTargetAndALocalEditOfAPromptTheServiceNeverTook) {
    const auto session = sendNew("draft");
    ASSERT_TRUE(session);
    // The last answer's parent is the prompt that was sent, so this is the message the edit
    // replaces.
    const auto target = session->messageStore.at(lastAnswer(*session)->parentId);

    // The chat page's edited prompt: a local message beside the one it replaces.
    const auto edited =
        Sse::makeUserMessage(*session, UserPrompt{"final", std::nullopt, {}}, target->parentId, std::nullopt);
    session->insertMessage(edited);
    auto prepared =
        await(Sse::prepareEditStream(session, account, target->id, edited, {}, Sse::Transaction{}));
    ASSERT_TRUE(prepared);
    awaitVoid(Sse::runEditStream(prepared->context));
    const auto answer = lastAnswer(*session);
    EXPECT_EQ(answerText(*answer), AnswerService::expectedAnswer("final"));
    EXPECT_EQ(answer->status, MessageStatus::finished);
    // The message inserted above is itself given the service's id, so the pointer held here sees
    // the change.
    EXPECT_GE(edited->id, 0);
    const auto sent = server.requestsTo("/api/v0/chat/edit_message");
    ASSERT_EQ(sent.size(), 1u);
    // The request pairs the id of the old prompt with the text of the new one.
    EXPECT_EQ(bodyOf(sent[0]).at("message_id").as_int64(), target->id);
    EXPECT_EQ(bodyOf(sent[0]).at("prompt").as_string(), "final");

    // A prompt the service refused stays local; its edit is sent as a new prompt.
    answers->plan("/api/v0/chat/completion", {.bizCode = 6});
    const auto refused = prepareSend(session, "again");
    ASSERT_TRUE(refused);
    awaitVoid(Sse::runCompletionStream(refused));
    const auto local = refused->user;
    // Local ids run downward from -2, so anything below -1 shows that the refused prompt never got
    // an id from the service.
    EXPECT_LT(local->id, -1);
    EXPECT_FALSE(session->messageStore.contains(refused->agent->id));  // the failed answer is gone
    // Here the refused prompt is still the end of the path, so the same message object is sent
    // again. ALocalEditOfAnEarlierPromptReplacesItWithACopy covers the case where other messages
    // follow it.
    auto resent = await(Sse::prepareLocalEditStream(account, local, session, std::nullopt, std::nullopt, {},
                                                    Sse::Transaction{}));
    ASSERT_TRUE(resent);
    // The planned refusal was used up by the first request, so this second request to the same
    // path gets the normal answer.
    awaitVoid(Sse::runCompletionStream(resent->context));
    EXPECT_GE(local->id, 0);
    EXPECT_EQ(answerText(*lastAnswer(*session)), AnswerService::expectedAnswer("again"));
    // A hint left on the prompt by a refusal must not stay once the prompt has been answered.
    EXPECT_FALSE(local->clientStatus.hint);
}

// A continue adds to the answer it is given instead of making a new one. The service ends the
// first stream as incomplete, and the continued stream must leave the same object with both parts
// of the text and a finished status.
TEST_F(StreamEngineTest, ACutOffAnswerIsContinued) {
    answers->plan("/api/v0/chat/completion", {.finalStatus = "INCOMPLETE"});
    const auto session = sendNew("story");
    ASSERT_TRUE(session);
    const auto answer = lastAnswer(*session);
    EXPECT_EQ(answer->status, MessageStatus::incomplete);
    auto prepared = await(Sse::prepareContinueStream(session, answer, account, Sse::Transaction{}));
    ASSERT_TRUE(prepared);
    // Prepare returns a pair, and the run needs both halves of it, in the same order.
    awaitVoid(Sse::runContinueStream(prepared->first, prepared->second));
    // Compares the objects, not the texts: a continue must not create a branch or replace the
    // message.
    EXPECT_EQ(lastAnswer(*session), answer);
    EXPECT_EQ(answerText(*answer),
              AnswerService::expectedAnswer("story") + AnswerService::expectedContinuation());
    EXPECT_EQ(answer->status, MessageStatus::finished);
    const auto sent = server.requestsTo("/api/v0/chat/continue");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(bodyOf(sent[0]).at("fallback_to_resume").as_bool());
    EXPECT_TRUE(session->streams->_stream.wrappedValue().empty());
}

TEST_F(StreamEngineTest, TheStopButtonStopsTheAnswerOnTheService) {
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    // Planned after the opening prompt has been answered, since a plan serves the next request to
    // its path and would otherwise stall that prompt instead.
    answers->plan("/api/v0/chat/completion", {.stallBeforePiece = 3});
    const auto context = prepareSend(session, "halt");
    // The stream is started without waiting for it, because it will stall. From here on runUntil
    // drives it, and the handle tells when it has ended.
    const auto running = start(Sse::runCompletionStream(context));
    bool canStop = false;
    // The subscription is declared after the flag its callback writes, so it is destroyed first
    // and cannot write to a dead variable.
    const auto watching = session->streams->canStopPublisher().sink([&](bool value) { canStop = value; });
    // All three conditions must hold before stopping: the service has gone quiet partway, the
    // answer has the service's id, which the stop request has to name, and the conversation
    // reports that it can be stopped.
    ASSERT_TRUE(runUntil([&] { return answers->hasStalledStream() && context->agent->id >= 0 && canStop; }));

    session->stopAllStreams(VTEvent::Properties::StopStreamReason::stopButton);
    ASSERT_TRUE(runUntil([&] { return running.isFinished(); }));
    const auto answer = lastAnswer(*session);
    EXPECT_EQ(answer->status, MessageStatus::incomplete);
    // The kept text must match what the service holds for this answer. The next check shows that
    // it is a partial text, so the stop really came before the end.
    EXPECT_EQ(answerText(*answer), answers->answer(answer->id)->text());
    EXPECT_NE(answerText(*answer), AnswerService::expectedAnswer("halt"));
    const auto stops = server.requestsTo(AnswerService::stopPath);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(bodyOf(stops[0]).at("message_id").as_int64(), answer->id);
    // A stop the user asked for must not be treated as a lost connection, which would bring the
    // stream back through a resume.
    EXPECT_EQ(requestsTo("/api/v0/chat/resume_stream"), 0u);
    EXPECT_FALSE(canStop);
    EXPECT_TRUE(session->streams->_stream.wrappedValue().empty());
}

// Both events arrive after the stream is ready, and the stream then ends with no answer written.
// The hint belongs to the prompt, the toast to the screen, and the empty placeholder has to go.
TEST_F(StreamEngineTest, TheServersHintGoesOnThePromptAndItsToastIsShown) {
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    answers->plan(
        "/api/v0/chat/completion",
        {.eventsAfterReady = {"event: hint\ndata: {\"type\":\"error\",\"content\":\"Not this\"}\n\n",
                              "event: toast\ndata: {\"type\":\"warning\",\"content\":\"Slow down\"}\n\n"},
         .endAfterEvents = true});
    // Cleared after the opening prompt, so that the toast read at the end can only come from the
    // planned event.
    clearToast();
    const auto context = prepareSend(session, "refused");
    awaitVoid(Sse::runCompletionStream(context));
    // The condition is never true, so this drives the loop for the full 50 ms. Its result is
    // ignored because running out of time is the expected end.
    runUntil([] { return false; }, std::chrono::milliseconds(50));  // the toast is posted
    const auto user = context->user;
    // The hint is optional and is dereferenced on the next lines, so an absent one has to end the
    // test here.
    ASSERT_TRUE(user->clientStatus.hint);
    EXPECT_EQ(user->clientStatus.hint->content, "Not this");
    EXPECT_EQ(user->clientStatus.hint->type, AppModels::Message::HintType::error);
    EXPECT_FALSE(session->messageStore.contains(context->agent->id));
    EXPECT_EQ(shownToast(), "Slow down");
}

// Business codes of a completion and what each does.
TEST_F(StreamEngineTest, BusinessCodesMuteLimitDeleteOrTagTheHint) {
    // One conversation serves all the codes, so their order matters: the deletion comes last
    // because it takes the conversation out of the list. The mute and the reached limit do not
    // keep the later prompts from being prepared and sent.
    const auto session = sendNew("first");
    ASSERT_TRUE(session);

    // A mute with its end, then one whose body is missing: muted all the same, with no end.
    answers->plan("/api/v0/chat/completion",
                  {.bizCode = 5, .bizDataJson = R"({"is_muted":1,"mute_until":1900000000})"});
    awaitVoid(Sse::runCompletionStream(prepareSend(session, "mute me")));
    ASSERT_TRUE(account->muteInfo.wrappedValue());
    // The end of a mute is itself optional, so both levels are asserted before the time is read.
    ASSERT_TRUE(account->muteInfo.wrappedValue()->until);
    EXPECT_EQ(account->muteInfo.wrappedValue()->until->timeIntervalSince1970(), 1900000000);
    answers->plan("/api/v0/chat/completion", {.bizCode = 5});
    awaitVoid(Sse::runCompletionStream(prepareSend(session, "mute me again")));
    ASSERT_TRUE(account->muteInfo.wrappedValue());
    // The second mute replaces the first one whole. Its missing end must not be filled with the
    // 1900000000 left from before.
    EXPECT_FALSE(account->muteInfo.wrappedValue()->until);

    answers->plan("/api/v0/chat/completion", {.bizCode = 3});
    awaitVoid(Sse::runCompletionStream(prepareSend(session, "too many")));
    EXPECT_TRUE(session->reachMaxMessages.wrappedValue());

    answers->plan("/api/v0/chat/completion", {.bizCode = 22});
    // The context is kept because the hint is read from its prompt after the run.
    const auto unknown = prepareSend(session, "odd");
    awaitVoid(Sse::runCompletionStream(unknown));
    ASSERT_TRUE(unknown->user->clientStatus.hint);
    // A code with no handling of its own gives the localized fallback text followed by the code in
    // brackets after a B, so 22 ends in (B22).
    EXPECT_EQ(unknown->user->clientStatus.hint->content,
              Foundation::localizedString("hintFallback") + "(B22)");

    answers->plan("/api/v0/chat/completion", {.bizCode = 1});
    clearToast();
    awaitVoid(Sse::runCompletionStream(prepareSend(session, "gone")));
    EXPECT_EQ(shownToast(), Foundation::localizedString("sessionIsDeletedToast"));
    // Fetched again after the run, and searched by id, to show that the deleted conversation is no
    // longer listed.
    const auto& listed = account->sessionManager->sourcedSessionList().data;
    EXPECT_FALSE(
        std::any_of(listed.begin(), listed.end(), [&](const auto& s) { return s->id == session->id; }));
    // Counts over the whole test: none of the refusals above may be answered by trying to resume a
    // stream.
    EXPECT_EQ(requestsTo("/api/v0/chat/resume_stream"), 0u);
}

// What the service asks for when it refuses a regeneration, a continuation or a prompt: the limit
// reached, a mute until a time, the answer it already has, a sign-out.
TEST_F(StreamEngineTest, ARefusalsRequestIsCarriedOut) {
    enum class Flow { regenerate, continue_, prompt };
    struct Row {
        const char* name;
        Flow flow;
        LocalService::AnswerService::Plan plan;
    };
    const Row rows[] = {
        {"a regeneration at the message limit", Flow::regenerate, {.bizCode = 3}},
        {"a continuation of a muted user", Flow::continue_,
         {.bizCode = 5, .bizDataJson = R"({"is_muted":1,"mute_until":1900000000})"}},
        {"a continuation the service already answered", Flow::continue_, {.bizCode = 22}},
        {"a prompt of a user signed out elsewhere", Flow::prompt, {.globalCode = 40002}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row logs in afresh, so that a mute or sign-out from one row cannot reach the next.
        // The row after the mute relies on this, as it expects no mute at all.
        AppModels::User user;
        user.id = "refused-user";
        user.token = tokenOf("refused-user");
        account = AccountManager::shared().login(user);
        ASSERT_TRUE(account);
        // The answer is left incomplete so that the rows that continue it have something to
        // continue. The other flows work from the same start.
        answers->plan("/api/v0/chat/completion", {.finalStatus = "INCOMPLETE"});
        const auto session = sendNew("story");
        ASSERT_TRUE(session);
        const auto answer = lastAnswer(*session);
        // A copy, because the rows are constant and the ids needed for code 22 are known only once
        // this row's answer exists.
        auto plan = row.plan;
        if (plan.bizCode == 22) {
            // The answer as the service holds it now.
            plan.bizDataJson = R"({"message_id":)" + std::to_string(answer->id) + R"(,"parent_id":)" +
                               std::to_string(answer->parentId) +
                               R"(,"role":"ASSISTANT","status":"FINISHED","fragments":[{"id":1,"type":"RESPONSE","content":"All told."}]})";
        }
        clearToast();
        switch (row.flow) {
            case Flow::regenerate: {
                answers->plan("/api/v0/chat/regenerate", plan);
                auto p = await(Sse::prepareRegenerateStream(session, answer, account, {}, Sse::Transaction{}));
                ASSERT_TRUE(p);
                // The context, not the function that runs it, decides where the request goes: this
                // one still meets the refusal planned for the regenerate path.
                awaitVoid(Sse::runCompletionStream(p->context));
                break;
            }
            case Flow::continue_: {
                answers->plan("/api/v0/chat/continue", plan);
                auto p = await(Sse::prepareContinueStream(session, answer, account, Sse::Transaction{}));
                ASSERT_TRUE(p);
                awaitVoid(Sse::runContinueStream(p->first, p->second));
                break;
            }
            case Flow::prompt: {
                answers->plan("/api/v0/chat/completion", plan);
                awaitVoid(Sse::runCompletionStream(prepareSend(session, "more")));
                break;
            }
        }
        runUntil([] { return false; }, std::chrono::milliseconds(50));  // a posted toast is shown

        // Read once, before the checks and the logout, so that both use the state the refusal left
        // behind.
        const auto signedIn = AccountManager::shared().accountContext().wrappedValue();
        // Checked on every row, so it also shows that the other refusals do not mark the
        // conversation as full.
        EXPECT_EQ(session->reachMaxMessages.wrappedValue(), plan.bizCode == 3);
        if (plan.bizCode == 3) {
            EXPECT_EQ(shownToast(), Foundation::localizedString("hintMaxMessageCount"));
        }
        if (plan.bizCode == 5) {
            ASSERT_TRUE(account->muteInfo.wrappedValue());
            ASSERT_TRUE(account->muteInfo.wrappedValue()->until);
            EXPECT_EQ(account->muteInfo.wrappedValue()->until->timeIntervalSince1970(), 1900000000);
        } else {
            EXPECT_FALSE(account->muteInfo.wrappedValue()) << "no mute";
        }
        if (plan.bizCode == 22) {
            // The service's copy is merged into the message already shown. Anything that holds
            // this pointer sees the new status and text without looking the message up again.
            EXPECT_EQ(session->messageStore.at(answer->id), answer) << "the same answer object";
            EXPECT_EQ(answer->status, MessageStatus::finished);
            EXPECT_EQ(answerText(*answer), "All told.");
        }
        EXPECT_EQ(signedIn == nullptr, plan.globalCode == 40002) << "signed out";
        // The row that was signed out has no account left here. The others must log out, because
        // the next row logs in under the same user id.
        if (signedIn) AccountManager::shared().logout(signedIn.get());
        settle();
    }
}

// The start guards of each flow: what refuses it, with which toast, and what still goes ahead.
TEST_F(StreamEngineTest, EachFlowsStartGuardsRefuseOrLetItGoAhead) {
    enum class Flow { regenerate, continue_, edit, localEdit };
    // The two obstacles are set up differently: creating is a state of the conversation, while
    // networkDown switches the fixture's network off.
    enum class Block { creating, networkDown };
    struct Row {
        const char* name;
        Flow flow;
        Block block;
        std::optional<std::string> toast;  // none: the flow goes ahead
    };
    const auto wip = Foundation::localizedString("completionLastMessageIsWIP");
    const auto offline = Foundation::localizedString("commonNetworkErrorToast");
    // The creating state refuses all four flows. Being offline refuses only regenerate and
    // continue; both kinds of edit are still prepared, with no toast.
    const std::vector<Row> rows = {
        {"regenerate while creating", Flow::regenerate, Block::creating, wip},
        {"regenerate offline", Flow::regenerate, Block::networkDown, offline},
        {"continue while creating", Flow::continue_, Block::creating, wip},
        {"continue offline", Flow::continue_, Block::networkDown, offline},
        {"edit while creating", Flow::edit, Block::creating, wip},
        {"edit offline", Flow::edit, Block::networkDown, std::nullopt},
        {"local edit while creating", Flow::localEdit, Block::creating, wip},
        {"local edit offline", Flow::localEdit, Block::networkDown, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        answers->plan("/api/v0/chat/completion", {.finalStatus = "INCOMPLETE"});
        const auto session = sendNew("base");
        ASSERT_TRUE(session);
        // The ended stream's own posted state change lands before this row sets the state it needs.
        Concurrency::MainActor::drain();
        const auto answer = lastAnswer(*session);
        const auto target = session->messageStore.at(answer->parentId);
        // Inserted on every row, though only the edits use it, so that the store's size is taken
        // from the same starting point for each flow.
        auto local = Sse::makeUserMessage(*session, UserPrompt{"edited", std::nullopt, {}}, target->parentId,
                                          std::nullopt);
        session->insertMessage(local);
        const auto before = session->messageStore.size();
        // A continue that goes ahead sets the answer to working, so a refused one is held against
        // the status from before the call.
        const auto statusBefore = answer->status;
        clearToast();
        // The obstacle is put in place only now, after the opening prompt, so that it meets the
        // flow under test and not the setup.
        if (row.block == Block::creating) session->chatState = AppModels::Session::ChatState::creating;
        if (row.block == Block::networkDown) network->set(false);

        // The flows return different prepared types, so each is reduced to its context. A pointer
        // left null means the flow was refused.
        std::shared_ptr<StreamingSseContext> context;
        switch (row.flow) {
            case Flow::regenerate:
                if (auto p =
                        await(Sse::prepareRegenerateStream(session, answer, account, {}, Sse::Transaction{})))
                    context = p->context;
                break;
            case Flow::continue_:
                if (auto p = await(Sse::prepareContinueStream(session, answer, account, Sse::Transaction{})))
                    context = p->first;
                break;
            case Flow::edit:
                if (auto p = await(
                        Sse::prepareEditStream(session, account, target->id, local, {}, Sse::Transaction{})))
                    context = p->context;
                break;
            case Flow::localEdit:
                if (auto p = await(Sse::prepareLocalEditStream(account, local, session, std::nullopt,
                                                               std::nullopt, {}, Sse::Transaction{})))
                    context = p->context;
                break;
        }
        // Compares optionals, so a row with no toast requires that none was shown, rather than
        // skipping the check.
        EXPECT_EQ(shownToast(), row.toast);
        if (row.toast) {
            // A refusal must leave no trace: no context, no placeholder in the store, the answer's
            // status as it was, and nothing waiting to be sent.
            EXPECT_FALSE(context);
            EXPECT_EQ(session->messageStore.size(), before);
            EXPECT_EQ(answer->status, statusBefore);
            EXPECT_TRUE(session->streams->_preSending.wrappedValue().empty());
        } else {
            ASSERT_TRUE(context);
            EXPECT_EQ(session->messageStore.size(), before + 1);  // the placeholder answer
            // Only the offline edits get this far. The network has to be back before the run,
            // which sends the request.
            network->set(true);
            // An edit with a service target has its own run function, while a local edit is sent
            // as a completion.
            awaitVoid(row.flow == Flow::edit ? Sse::runEditStream(context)
                                             : Sse::runCompletionStream(context));
            EXPECT_EQ(answerText(*lastAnswer(*session)), AnswerService::expectedAnswer("edited"));
        }
        // Undoes both obstacles whatever the row was. A network left off would otherwise be met by
        // the next row's opening prompt.
        session->chatState = AppModels::Session::ChatState::idle;
        network->set(true);
    }
}

// The target is looked up before anything is changed, so a missing one ends the call quietly: no
// placeholder, no toast and no request.
TEST_F(StreamEngineTest, AnEditWhoseTargetIsGoneDoesNothing) {
    const auto session = sendNew("draft");
    ASSERT_TRUE(session);
    const auto target = session->messageStore.at(lastAnswer(*session)->parentId);
    const auto edited =
        Sse::makeUserMessage(*session, UserPrompt{"final", std::nullopt, {}}, target->parentId, std::nullopt);
    session->insertMessage(edited);
    // Counted after the edited prompt went in, so equality below means that prepare neither added
    // a placeholder nor took the edited prompt away.
    const auto before = session->messageStore.size();
    clearToast();
    EXPECT_FALSE(
        await(Sse::prepareEditStream(session, account, target->id + 1000, edited, {}, Sse::Transaction{})));
    EXPECT_EQ(session->messageStore.size(), before);
    EXPECT_FALSE(shownToast());
    EXPECT_EQ(requestsTo("/api/v0/chat/edit_message"), 0u);
}

// A local prompt that is no longer the end of the path is replaced by a copy under the same id.
TEST_F(StreamEngineTest, ALocalEditOfAnEarlierPromptReplacesItWithACopy) {
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    answers->plan("/api/v0/chat/completion", {.bizCode = 6});
    const auto refused = prepareSend(session, "kept back");
    ASSERT_TRUE(refused);
    awaitVoid(Sse::runCompletionStream(refused));
    const auto local = refused->user;
    ASSERT_LT(local->id, -1);
    // This prompt hangs from the last confirmed answer, not from the refused prompt. Its run then
    // leaves a newer confirmed answer at the end of the path.
    const auto later = prepareSend(session, "later");  // the path moves on past the local prompt
    ASSERT_TRUE(later);
    awaitVoid(Sse::runCompletionStream(later));
    const auto laterAnswer = lastAnswer(*session);
    ASSERT_NE(session->currentPath.back(), local->id);

    // Saved before the resend so that the copy is compared with the id the prompt had at that
    // point.
    const auto localId = local->id;
    auto resent = await(Sse::prepareLocalEditStream(account, local, session, std::nullopt, std::nullopt, {},
                                                    Sse::Transaction{}));
    ASSERT_TRUE(resent);
    const auto copy = resent->context->user;
    EXPECT_NE(copy, local);
    EXPECT_EQ(copy->id, localId);
    // The store keeps one message per id, so taking over the id means the copy stands where the
    // old prompt stood.
    EXPECT_EQ(session->messageStore.at(localId), copy);
    // The copy moves to the end of the conversation: it hangs from the newest answer instead of
    // the place the prompt was first sent from.
    EXPECT_EQ(copy->parentId, laterAnswer->id);
    EXPECT_FALSE(copy->clientStatus.canRetry);
    awaitVoid(Sse::runCompletionStream(resent->context));
    EXPECT_EQ(answerText(*lastAnswer(*session)), AnswerService::expectedAnswer("kept back"));
    const auto sent = server.requestsTo("/api/v0/chat/completion");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(bodyOf(sent.back()).at("parent_message_id").as_int64(), laterAnswer->id);
}

// An interrupted answer still held by an earlier stream: the continue detaches that stream and
// waits for its end before it sends anything.
TEST_F(StreamEngineTest, AContinueThatWaitsForAnEarlierStreamEndsByItsOutcome) {
    enum class End { contentFilter, stopWhileWaiting };
    // Both rows must end with nothing to continue. In the first the earlier stream turns out to
    // have a final result of its own; in the second the user stops while the continue is still
    // waiting.
    for (const auto end : {End::contentFilter, End::stopWhileWaiting}) {
        SCOPED_TRACE(end == End::contentFilter ? "content filter" : "stop while waiting");
        const auto session = sendNew("first");
        ASSERT_TRUE(session);
        // The stream stalls before its second piece, so the answer is partly written and its
        // stream still open. The planned final status reaches the app only once the stream goes
        // on.
        const auto held = sendHeld(
            session, "held",
            {.stallBeforePiece = 2, .finalStatus = end == End::contentFilter ? "CONTENT_FILTER" : "FINISHED"});
        ASSERT_TRUE(held);
        // A reference into held, which therefore has to live as long as this is used.
        const auto& running = held->running;
        const auto answer = held->context->agent;
        // What the row shows after the connection went quiet.
        answer->status = MessageStatus::interrupted;
        answer->quasiStatus = ServerModels::MessageStatus::INCOMPLETE;
        ASSERT_EQ(answer->displayStatus(), MessageStatus::interrupted);

        // Two levels tell two things apart. The outer one is empty while the flow is still going;
        // the inner one is empty when the flow has ended with nothing to run. It is declared
        // before the flow that writes to it, so it is destroyed after it.
        std::optional<std::optional<Sse::PreparedContinue>> outcome;
        const auto continuing = startContinue(session, answer, outcome);
        // An entry in this list is the sign that the continue has registered itself and is
        // waiting. Acting sooner would release or stop before there was a waiting continue to
        // test.
        ASSERT_TRUE(runUntil([&] { return !session->streams->_preSending.wrappedValue().empty(); }));
        EXPECT_EQ(answer->status, MessageStatus::wip);
        EXPECT_FALSE(outcome);

        if (end == End::contentFilter) {
            // Lets the earlier stream run to its end. A filtered answer is final, so the continue
            // gives up, and the answer takes its status and text from that stream.
            answers->release();
            ASSERT_TRUE(runUntil([&] { return outcome.has_value() && running.isFinished(); }));
            EXPECT_FALSE(*outcome);
            EXPECT_EQ(answer->status, MessageStatus::contentFilter);
            EXPECT_EQ(answerText(*answer), answers->answer(answer->id)->text());
        } else {
            session->stopAllStreams(VTEvent::Properties::StopStreamReason::stopButton);
            // Waits only for the status to change, so the restored value is checked before waiting
            // for the flow and the earlier stream to finish.
            ASSERT_TRUE(runUntil([&] { return answer->status != MessageStatus::wip; }));
            EXPECT_EQ(answer->status, MessageStatus::interrupted);  // the remembered status
            // The earlier stream still ends, and the flow reports the stop as its outcome: nothing to run.
            ASSERT_TRUE(runUntil([&] { return outcome.has_value() && running.isFinished(); }));
            EXPECT_FALSE(*outcome);
            // Checked a second time because the earlier stream has ended in between, and its end
            // must not overwrite the restored status.
            EXPECT_EQ(answer->status, MessageStatus::interrupted);
        }
        EXPECT_EQ(session->chatState.wrappedValue(), AppModels::Session::ChatState::idle);
        EXPECT_TRUE(session->streams->_preSending.wrappedValue().empty());
        // The count covers both rows, since it runs over the whole test: neither way of ending may
        // send a continue.
        EXPECT_EQ(requestsTo("/api/v0/chat/continue"), 0u);
        settle();
    }
}

// The service already calls the answer incomplete while its earlier stream still writes it: the
// row offers a continue, whose stop restores the working status it found. Once the detached stream
// ends cut off, the flow settles the answer as interrupted, so it does not stay working with no
// stream behind it.
TEST_F(StreamEngineTest, AStoppedContinueSettlesAnAnswerItsEarlierStreamLeftCutOff) {
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    const auto held = sendHeld(session, "held", {.stallBeforePiece = 2});
    ASSERT_TRUE(held);
    const auto& running = held->running;
    const auto answer = held->context->agent;
    // Only the quasi status changes here, and the status itself stays working. displayStatus
    // combines the two, so the row reads as interrupted while its stream is still open.
    answer->quasiStatus = ServerModels::MessageStatus::INCOMPLETE;
    ASSERT_EQ(answer->status, MessageStatus::wip);
    ASSERT_EQ(answer->displayStatus(), MessageStatus::interrupted);

    std::optional<std::optional<Sse::PreparedContinue>> outcome;
    const auto continuing = startContinue(session, answer, outcome);
    ASSERT_TRUE(runUntil([&] { return !session->streams->_preSending.wrappedValue().empty(); }));
    // Starting the continue sets the quasi status back to working, so the answer no longer reads
    // as interrupted while it waits.
    EXPECT_EQ(answer->quasiStatus, ServerModels::MessageStatus::WIP);

    session->stopAllStreams(VTEvent::Properties::StopStreamReason::stopButton);
    // Waits for both the flow and the earlier stream, because the answer is settled only after the
    // detached stream has ended.
    ASSERT_TRUE(runUntil([&] { return outcome.has_value() && running.isFinished(); }));
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(answer->status, MessageStatus::interrupted);
    EXPECT_EQ(answer->quasiStatus, ServerModels::MessageStatus::INCOMPLETE);
    EXPECT_EQ(session->chatState.wrappedValue(), AppModels::Session::ChatState::idle);
    EXPECT_TRUE(session->streams->_preSending.wrappedValue().empty());
    EXPECT_EQ(requestsTo("/api/v0/chat/continue"), 0u);
    settle();
}

// A continued answer shows its loading indicator unless it ends in a search or a page read that
// still runs and shows its own progress; tips hidden while the answer works are passed over.
TEST_F(StreamEngineTest, AContinuedAnswerShowsLoadingByItsLastFragments) {
    namespace P = AppModels::MessageParts;
    using F = AppModels::Message::Fragment;
    // The flag has three states. True and unset both let the tip be passed over while the answer
    // works; only an explicit false makes it count as the last thing shown.
    const auto tip = [](std::optional<bool> hideOnWip) {
        auto t = std::make_shared<P::TipFragment>(90, "note");
        t->hideOnWip = hideOnWip;
        return F(t);
    };
    const auto search = [](bool tool, P::SearchStatus status) {
        return F(std::make_shared<P::SearchFragment>(91, tool, status));
    };
    const auto read = [](P::ReadLinkFragment::Status status) {
        return F(std::make_shared<P::ReadLinkFragment>(92, status));
    };
    struct Row {
        const char* name;
        std::vector<F> appended;  // after the answer's own text
        bool loading;
    };
    // The last fragment that is not passed over decides. With a running search followed by
    // tip(true), the tip is skipped and the search gives no loading; with tip(false), the tip is
    // the last one shown and loading is on.
    const std::vector<Row> rows = {
        {"ends in its text", {}, true},
        {"running search", {search(false, P::SearchStatus::wip)}, false},
        {"finished search", {search(false, P::SearchStatus::finished)}, true},
        {"running tool search", {search(true, P::SearchStatus::wip)}, false},
        {"running page read", {read(P::ReadLinkFragment::Status::wip)}, false},
        {"finished page read", {read(P::ReadLinkFragment::Status::finished)}, true},
        {"hidden tip after a running search", {search(false, P::SearchStatus::wip), tip(true)}, false},
        {"tip without the flag after a running search",
         {search(false, P::SearchStatus::wip), tip(std::nullopt)},
         false},
        {"shown tip after a running search", {search(false, P::SearchStatus::wip), tip(false)}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        answers->plan("/api/v0/chat/completion", {.finalStatus = "INCOMPLETE"});
        const auto session = sendNew("story");
        ASSERT_TRUE(session);
        const auto answer = lastAnswer(*session);
        // Added by hand after the text the service sent, so the row controls what the answer ends
        // in.
        for (const auto& fragment : row.appended) answer->fragments.push_back(fragment);
        // Starts from the opposite of the expected value, so a row passes only if prepare really
        // writes the flag. A row expecting true starts at false.
        answer->clientStatus.showLoading = !row.loading;
        auto prepared = await(Sse::prepareContinueStream(session, answer, account, Sse::Transaction{}));
        ASSERT_TRUE(prepared);
        // Checked between prepare and run, before the continued stream can bring new fragments or
        // change the flag.
        EXPECT_EQ(answer->clientStatus.showLoading, row.loading);
        EXPECT_EQ(answer->status, MessageStatus::wip);
        awaitVoid(Sse::runContinueStream(prepared->first, prepared->second));
        settle();
    }
}

// Each prompt goes one below every id the conversation holds, confirmed or not, and hangs from the last
// answer the service has confirmed: a prompt sent while the one before it still waits for its answer
// skips that prompt's local placeholder.
TEST_F(StreamEngineTest, PromptsTakeLocalIdsBelowEverythingAndHangFromTheLastConfirmedAnswer) {
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    const auto confirmed = lastAnswer(*session);
    ASSERT_GE(confirmed->id, 0);
    const auto one = prepareSend(session, "one");
    const auto two = prepareSend(session, "two");
    ASSERT_TRUE(one && two);
    // Gathered before anything is run, because a run replaces local ids with the service's.
    const std::vector<AppModels::MessageId> ids{one->user->id, one->agent->id, two->user->id, two->agent->id};
    // Each round takes two ids, prompt first and then its placeholder: -2 and -3 for the first, -4
    // and -5 for the second. The second prompt counts on from the first even though neither has
    // been sent.
    EXPECT_EQ(ids, (std::vector<AppModels::MessageId>{-2, -3, -4, -5}));
    EXPECT_EQ(two->user->parentId, confirmed->id);
    // Only the second prompt is run. The first stays prepared and unsent, so its placeholder at -3
    // is still there to be skipped.
    awaitVoid(Sse::runCompletionStream(two));
    const auto sent = server.requestsTo("/api/v0/chat/completion");
    EXPECT_EQ(bodyOf(sent.back()).at("parent_message_id").as_int64(), confirmed->id);
    // The parent is a finished answer, so there is nothing to preempt. The next test shows the
    // opposite value under an answer that is still being written.
    EXPECT_FALSE(bodyOf(sent.back()).at("preempt").as_bool());
    // The first prompt's stream was prepared but never run, so it is withdrawn by its client id
    // instead of being left waiting.
    session->cancelStream(one->clientStreamId);
}

// A prompt sent under an answer that is still being written replaces it: the service sends its copy of
// that answer, which the conversation takes, and the stream that was writing it lets go of it.
TEST_F(StreamEngineTest, APromptUnderAnUnfinishedAnswerTakesTheServicesCopyOfIt) {
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    const auto held = sendHeld(session, "held", {.stallBeforePiece = 2});
    ASSERT_TRUE(held);
    const auto earlier = held->context->agent;
    // Carries the ids of the held answer, which is how the conversation finds the message to
    // update. The text differs from anything the stream would write, so its source is plain in the
    // checks.
    const std::string copy = "{\"chat_message\":{\"message_id\":" + std::to_string(earlier->id) +
                             ",\"parent_id\":" + std::to_string(earlier->parentId) +
                             ",\"role\":\"ASSISTANT\",\"status\":\"FINISHED\",\"fragments\":[{\"id\":1,"
                             "\"type\":\"RESPONSE\",\"content\":\"cut short\"}]}}";
    answers->plan("/api/v0/chat/completion",
                  {.eventsAfterReady = {"event: update_parent_message\ndata: " + copy + "\n\n"}});
    const auto context = prepareSend(session, "next");
    ASSERT_TRUE(context);
    awaitVoid(Sse::runCompletionStream(context));
    const auto sent = bodyOf(server.requestsTo("/api/v0/chat/completion").back());
    // The held answer already has the service's id, so the new prompt hangs from it although it is
    // unfinished, and the request has to say that it preempts it.
    EXPECT_EQ(sent.at("parent_message_id").as_int64(), earlier->id);
    EXPECT_TRUE(sent.at("preempt").as_bool());
    // The copy is taken into the existing object, so the answer on screen changes in place.
    EXPECT_EQ(session->messageStore.at(earlier->id), earlier);
    EXPECT_EQ(earlier->status, MessageStatus::finished);
    EXPECT_EQ(answerText(*earlier), "cut short");

    // The rest of the earlier stream goes to its own copy, not to the answer on screen.
    answers->release();
    // The earlier stream must have ended before the checks are repeated; otherwise they could pass
    // simply because it had not yet written anything more.
    ASSERT_TRUE(runUntil([&] { return held->running.isFinished(); }));
    EXPECT_EQ(earlier->status, MessageStatus::finished);
    EXPECT_EQ(answerText(*earlier), "cut short");
    EXPECT_EQ(answerText(*lastAnswer(*session)), AnswerService::expectedAnswer("next"));
}

// The service's new update time of a conversation moves it in the sidebar when it is not older than
// the one the app holds; an older one changes nothing. The service's own closing update time is
// older than the one set here, so only the planned one can count.
TEST_F(StreamEngineTest, AnUpdateTimeNotOlderThanTheConversationsRegroupsTheSidebar) {
    struct Row {
        const char* name;
        // Seconds since 1970. The rows send 4000000000, 4000000100 and 3999999900 against a held
        // time of 4000000000, so equality counts as new enough.
        double sent;
        bool regroups;
    };
    constexpr double held = 4000000000;  // far beyond the service's own clock
    const Row rows[] = {
        {"the same time", held, true},
        {"a later time", held + 100, true},
        {"an earlier time", held - 100, false},
    };
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    auto& manager = *account->sessionManager;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Set again for each row, since the later time of the second row would otherwise remain
        // and the third would not find the value it expects.
        session->updatedAt = Foundation::Date(held);
        // Publishes the groups with a source other than Stream before subscribing, so that a
        // current value handed to the new subscriber cannot be counted as a regrouping left over
        // from the previous row.
        manager.republish(SessionManager::SessionListSource::newList());
        int regrouped = 0;
        const auto watching = manager.sourcedSessionGroupList().sink([&](const auto& groups) {
            // get_if gives null for any other source, so only lists republished because of a
            // stream, and of this conversation, are counted.
            const auto* stream = std::get_if<SessionManager::SessionListSource::Stream>(&groups.source.value);
            if (stream && stream->sessionId == session->id) ++regrouped;
        });
        answers->plan("/api/v0/chat/completion",
                      {.eventsAfterReady = {"event: update_session\ndata: {\"updated_at\":" +
                                            std::to_string(static_cast<std::int64_t>(row.sent)) + "}\n\n"}});
        awaitVoid(Sse::runCompletionStream(prepareSend(session, row.name)));
        // Exactly one, not at least one: the closing update time the service sends by itself is
        // older than the held time and must not regroup the list again.
        EXPECT_EQ(regrouped, row.regroups ? 1 : 0);
        EXPECT_EQ(session->updatedAt.timeIntervalSince1970(), row.regroups ? row.sent : held);
    }
}

}  // namespace

}  // namespace StreamEngineFlowTests
