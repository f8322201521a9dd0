// Answers whose stream broke off: the automatic resume, the resume triggers, a deleted conversation
// and paused output, end to end against the local service.
#include "StreamEngineFixture.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/chat/SessionStream.hpp"
#include "src/chat/StreamOutput.hpp"
#include "src/events/VTEventProperties.hpp"
#include "src/network/Api.hpp"

#include <boost/json/parse.hpp>

namespace StreamEngineResumeTests {

namespace {

using AppModels::MessageStatus;
using LocalService::AnswerService;

constexpr std::string_view resumePath = "/api/v0/chat/resume_stream";

// A drop after the answer's first pieces have arrived (inside the fourth).
constexpr std::size_t midAnswer = 370;

TEST_F(StreamEngineTest, ADroppedStreamIsResumedAutomaticallyAndNothingIsLost) {
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    // The first resume breaks off before anything new arrives; the loop goes on all the same.
    answers->plan("/api/v0/chat/completion", {.dropAfterBytes = midAnswer});
    answers->plan(std::string(resumePath), {.dropAfterBytes = 0});
    const auto context = prepareSend(session, "a long answer");
    awaitVoid(Sse::runCompletionStream(context));

    const auto answer = lastAnswer(*session);
    EXPECT_EQ(answerText(*answer), AnswerService::expectedAnswer("a long answer"));
    EXPECT_EQ(answer->status, MessageStatus::finished);
    EXPECT_EQ(answerText(*answer), answers->answer(answer->id)->text());
    EXPECT_EQ(requestsTo(std::string(resumePath)), 2u);
    const auto attempts = eventsNamed("sse_auto_resume");
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_EQ(integerOf(attempts[0], "is_success"), 0);
    EXPECT_EQ(integerOf(attempts[1], "is_success"), 1);
    EXPECT_EQ(eventsNamed("sse_interrupted").size(), 0u);
    EXPECT_TRUE(session->streams->_stream.wrappedValue().empty());
    EXPECT_TRUE(session->streams->_preSending.wrappedValue().empty());
}

// The connection drops inside the event that finishes the answer: the service has finished it, so
// the resume is refused with code 22 and the answer as it stands, which the client takes.
TEST_F(StreamEngineTest, AnAnswerTheServiceFinishedMeanwhileIsTakenFromTheResumeRefusal) {
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    answers->plan("/api/v0/chat/completion", {.dropAfterBytes = 525});
    const auto context = prepareSend(session, "a long answer");
    awaitVoid(Sse::runCompletionStream(context));
    const auto answer = lastAnswer(*session);
    EXPECT_EQ(requestsTo(std::string(resumePath)), 1u);
    EXPECT_EQ(answers->answer(answer->id)->streams, 1);  // refused, not streamed
    EXPECT_EQ(answer->status, MessageStatus::finished);
    EXPECT_EQ(answerText(*answer), AnswerService::expectedAnswer("a long answer"));
    EXPECT_EQ(session->messageStore.at(answer->id), answer);  // the same object, updated
    EXPECT_TRUE(session->streams->_preSending.wrappedValue().empty());
}

TEST_F(StreamEngineTest, AttemptsWithoutProgressFollowTheIntervalUntilTheWindowCloses) {
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    answers->plan("/api/v0/chat/completion", {.dropAfterBytes = midAnswer});
    for (int i = 0; i < 20; ++i) answers->plan(std::string(resumePath), {.dropAfterBytes = 0});
    const auto context = prepareSend(session, "cut");
    awaitVoid(Sse::runCompletionStream(context));

    // Defaults: a second between attempts, five seconds without progress. Attempts start at 0, 1,
    // ... 6 seconds; the check after the one at 6 finds the window expired.
    EXPECT_EQ(requestsTo(std::string(resumePath)), 7u);
    const auto answer = lastAnswer(*session);
    EXPECT_EQ(answer->status, MessageStatus::interrupted);
    EXPECT_EQ(eventsNamed("sse_interrupted").size(), 1u);
    for (const auto& attempt : eventsNamed("sse_auto_resume")) EXPECT_EQ(integerOf(attempt, "is_success"), 0);
    EXPECT_TRUE(session->streams->_preSending.wrappedValue().empty());
}

TEST_F(StreamEngineTest, AStopBetweenAttemptsEndsTheLoop) {
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    answers->plan("/api/v0/chat/completion", {.dropAfterBytes = midAnswer});
    for (int i = 0; i < 20; ++i) answers->plan(std::string(resumePath), {.dropAfterBytes = 0});
    const auto context = prepareSend(session, "cut");
    const auto running = start(Sse::runCompletionStream(context));
    // The first attempt failed; the loop waits before the next one, and time stands still.
    ASSERT_TRUE(runUntil([&] {
        if (requestsTo(std::string(resumePath)) >= 1) clock->autoAdvance = false;
        return requestsTo(std::string(resumePath)) == 1 && !clock->deadlines.empty() &&
               !session->streams->_preSending.wrappedValue().empty();
    }));
    session->stopAllStreams(VTEvent::Properties::StopStreamReason::stopButton);
    clock->autoAdvance = true;
    ASSERT_TRUE(runUntil([&] { return running.isFinished(); }));
    EXPECT_EQ(requestsTo(std::string(resumePath)), 1u);
    EXPECT_EQ(lastAnswer(*session)->status, MessageStatus::interrupted);
    EXPECT_EQ(eventsNamed("sse_interrupted").size(), 1u);
    EXPECT_TRUE(session->streams->_preSending.wrappedValue().empty());
}

// What a history load finds after the app went away mid-answer, resumed by each trigger.
TEST_F(StreamEngineTest, TheForegroundNetworkAndHistoryTriggersResumeAnUnfinishedAnswer) {
    using Trigger = Sse::ResumeTrigger;
    for (const auto trigger : {Trigger::foreground, Trigger::networkSatisfy, Trigger::history}) {
        const auto id = answers->seedConversationWithUnfinishedAnswer("left", 3);
        auto history = await(account->api->chatHistoryMessages(id, std::nullopt));
        ASSERT_TRUE(history);
        auto decoded = history->decodeBizData();
        ASSERT_TRUE(decoded);
        const auto session = AppModels::Session::fromServerHistory(std::move(*decoded));
        const auto waiting = session->unattachedWipAnswers();
        ASSERT_EQ(waiting.size(), 1u);
        const auto answer = waiting.front();
        EXPECT_EQ(answerText(*answer), answers->answer(answer->id)->text());

        awaitVoid(Sse::resumeStream(answer, session, account, Sse::Transaction{}, trigger));
        EXPECT_EQ(answerText(*answer), AnswerService::expectedAnswer("left")) << Sse::reportedName(trigger);
        EXPECT_EQ(answer->status, MessageStatus::finished);
        EXPECT_TRUE(session->streams->_stream.wrappedValue().empty());
        EXPECT_TRUE(session->unattachedWipAnswers().empty());
    }
    EXPECT_EQ(requestsTo(std::string(resumePath)), 3u);
}

TEST_F(StreamEngineTest, WithoutNetworkOnlyTheButtonSaysSo) {
    const auto id = answers->seedConversationWithUnfinishedAnswer("left", 2);
    auto history = await(account->api->chatHistoryMessages(id, std::nullopt));
    ASSERT_TRUE(history);
    auto decoded = history->decodeBizData();
    ASSERT_TRUE(decoded);
    const auto session = AppModels::Session::fromServerHistory(std::move(*decoded));
    const auto answer = session->unattachedWipAnswers().front();
    network->set(false);
    for (const auto trigger : {Sse::ResumeTrigger::foreground, Sse::ResumeTrigger::button}) {
        clearToast();
        awaitVoid(Sse::resumeStream(answer, session, account, Sse::Transaction{}, trigger));
        if (trigger == Sse::ResumeTrigger::button) {
            EXPECT_EQ(shownToast(), Foundation::localizedString("commonNetworkErrorToast"));
        } else {
            EXPECT_FALSE(shownToast());
        }
    }
    EXPECT_EQ(answer->status, MessageStatus::wip);
    EXPECT_EQ(requestsTo(std::string(resumePath)), 0u);
}

// A conversation removed while its answer streams is cancelled here: nothing resumes it.
TEST_F(StreamEngineTest, DeletingAConversationWhileItStreamsNeverResumesIt) {
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    const auto held = sendHeld(session, "doomed", {.stallBeforePiece = 4});
    ASSERT_TRUE(held);
    const auto& [context, running] = *held;
    ASSERT_TRUE(
        runUntil([&] { return answerText(*context->agent) == answers->answer(context->agent->id)->text(); }));

    account->sessionManager->removeSession(session->id);
    ASSERT_TRUE(runUntil([&] { return running.isFinished(); }));
    answers->release();
    runUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(requestsTo(std::string(resumePath)), 0u);
    EXPECT_EQ(eventsNamed("sse_auto_resume").size(), 0u);
    EXPECT_EQ(context->agent->status, MessageStatus::interrupted);
    EXPECT_TRUE(session->streams->_stream.wrappedValue().empty());
    EXPECT_TRUE(session->streams->_preSending.wrappedValue().empty());
}

// The transfer ends while output is paused: the answer still ends as the service finished it, not
// by the heartbeat watchdog of a transfer that is over.
TEST_F(StreamEngineTest, AFinishWhileOutputIsPausedIsKept) {
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    answers->plan("/api/v0/chat/completion", {.heartbeatSeconds = 1});
    const auto context = prepareSend(session, "paused");
    clock->autoAdvance = false;  // the paused output's time-out waits on the stream clock
    const auto running = start(Sse::runCompletionStream(context));
    std::shared_ptr<Sse::SessionStream> entry;
    ASSERT_TRUE(runUntil([&] {
        const auto table = session->streams->_stream.wrappedValue();
        if (table.empty()) return false;
        entry = table.begin()->second;
        return true;
    }));
    Sse::pauseStreamOutput(*session);
    ASSERT_TRUE(runUntil([&] { return entry->streamRequest->isFinished(); }));
    // Past the heartbeat limit while nothing moves.
    runUntil([] { return false; }, std::chrono::milliseconds(2500));
    EXPECT_FALSE(running.isFinished());
    Sse::resumeStreamOutput(*session);
    clock->autoAdvance = true;
    entry.reset();
    ASSERT_TRUE(runUntil([&] { return running.isFinished(); }));
    const auto answer = lastAnswer(*session);
    EXPECT_EQ(answerText(*answer), AnswerService::expectedAnswer("paused"));
    EXPECT_EQ(answer->status, MessageStatus::finished);
    EXPECT_EQ(eventsNamed("sse_heart_beat_error").size(), 0u);
    EXPECT_EQ(requestsTo(std::string(resumePath)), 0u);
}

// Who may stop a resumed answer: a resume of a working answer and an automatic attempt can be
// stopped on the service; a resume of an answer that showed interrupted cannot (the stop button
// stays off and sends nothing).
TEST_F(StreamEngineTest, AResumedAnswerCanBeStoppedUnlessItShowedInterrupted) {
    enum class Road { resumeButton, resumeShownInterrupted, automaticAttempt };
    struct Row {
        const char* name;
        Road road;
        bool canStop;
    };
    const Row rows[] = {
        {"the resume button on a working answer", Road::resumeButton, true},
        {"the resume button on an answer shown interrupted", Road::resumeShownInterrupted, false},
        {"an automatic attempt", Road::automaticAttempt, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server.clearRequests();
        std::shared_ptr<AppModels::Session> session;
        std::shared_ptr<AppModels::Message> answer;
        Concurrency::TaskHandle<void> running;
        bool everStoppable = false;
        Combine::AnyCancellable watching;
        const auto watch = [&] {
            watching = session->streams->canStopPublisher().sink([&](bool value) { everStoppable |= value; });
        };
        if (row.road == Road::automaticAttempt) {
            session = sendNew("first");
            ASSERT_TRUE(session);
            answers->plan("/api/v0/chat/completion", {.dropAfterBytes = midAnswer});
            // Held before the last of the answer's nine pieces.
            answers->plan(std::string(resumePath), {.stallBeforePiece = 8});
            const auto context = prepareSend(session, "a long answer");
            answer = context->agent;
            running = start(Sse::runCompletionStream(context));
            // Time stands still once the attempt is out, so that its wait for the head does not run out.
            ASSERT_TRUE(runUntil([&] {
                if (requestsTo(std::string(resumePath)) >= 1) clock->autoAdvance = false;
                return requestsTo(std::string(resumePath)) == 1 && answers->hasStalledStream();
            }));
            everStoppable = false;
            watch();
        } else {
            const auto id = answers->seedConversationWithUnfinishedAnswer("left", 2);
            auto history = await(account->api->chatHistoryMessages(id, std::nullopt));
            ASSERT_TRUE(history);
            auto decoded = history->decodeBizData();
            ASSERT_TRUE(decoded);
            session = AppModels::Session::fromServerHistory(std::move(*decoded));
            answer = session->unattachedWipAnswers().front();
            if (row.road == Road::resumeShownInterrupted) {
                answer->status = MessageStatus::interrupted;
                answer->quasiStatus = ServerModels::MessageStatus::INCOMPLETE;
            }
            answers->plan(std::string(resumePath), {.stallBeforePiece = 2});
            watch();
            running = start(Sse::resumeStream(answer, session, account, Sse::Transaction{}, Sse::ResumeTrigger::button));
            ASSERT_TRUE(runUntil([&] { return answers->hasStalledStream(); }));
        }
        runUntil([] { return false; }, std::chrono::milliseconds(50));
        EXPECT_EQ(everStoppable, row.canStop);
        session->stopAllStreams(VTEvent::Properties::StopStreamReason::stopButton);
        clock->autoAdvance = true;
        if (!row.canStop) answers->release();  // nothing asked the service to stop
        ASSERT_TRUE(runUntil([&] { return running.isFinished(); }));
        const auto stops = server.requestsTo(AnswerService::stopPath);
        ASSERT_EQ(stops.size(), row.canStop ? 1u : 0u);
        if (row.canStop) {
            EXPECT_EQ(boost::json::parse(stops[0].body).at("message_id").as_int64(), answer->id);
        }
        EXPECT_TRUE(session->streams->_stream.wrappedValue().empty());
        EXPECT_TRUE(session->streams->_preSending.wrappedValue().empty());
    }
}

// A scroll that paused the output and never ends: the output goes on after the time-out.
TEST_F(StreamEngineTest, PausedOutputResumesAfterItsTimeOut) {
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    const auto context = prepareSend(session, "scrolled");
    clock->autoAdvance = false;
    const auto running = start(Sse::runCompletionStream(context));
    std::shared_ptr<Sse::SessionStream> entry;
    ASSERT_TRUE(runUntil([&] {
        const auto table = session->streams->_stream.wrappedValue();
        if (table.empty()) return false;
        entry = table.begin()->second;
        return true;
    }));
    Sse::pauseStreamOutput(*session);
    ASSERT_TRUE(runUntil([&] { return entry->streamRequest->isFinished(); }));
    entry.reset();
    runUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_NE(answerText(*context->agent), AnswerService::expectedAnswer("scrolled"));
    clock->autoAdvance = true;  // the time-out falls due
    ASSERT_TRUE(runUntil([&] { return running.isFinished(); }, std::chrono::seconds(20)));
    EXPECT_EQ(answerText(*context->agent), AnswerService::expectedAnswer("scrolled"));
    EXPECT_EQ(context->agent->status, MessageStatus::finished);
}

}  // namespace

}  // namespace StreamEngineResumeTests
