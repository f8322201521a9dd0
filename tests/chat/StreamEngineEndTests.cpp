// How the end of one stream settles its answer, case by case, end to end against the local service:
// the end the runner returned (read from the conversation's stream table) and what the answer, the
// toast window and the resume requests show afterwards.
#include "StreamEngineFixture.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/chat/SessionStream.hpp"
#include "src/network/Api.hpp"

#include <functional>
#include <set>
#include <vector>

namespace StreamEngineEndTests {

namespace {

using AppModels::MessageStatus;
using LocalService::AnswerService;

constexpr std::string_view resumePath = "/api/v0/chat/resume_stream";
constexpr std::string_view continuePath = "/api/v0/chat/continue";

// Collects every stream the conversation registers, in order, so that a row can read the end the
// runner gave for its first one.
struct StreamWatch {
    std::vector<Concurrency::TaskHandle<Sse::StreamEnd>> tasks;
    std::set<const Sse::SessionStream*> seen;
    Combine::AnyCancellable subscription;

    void watch(const std::shared_ptr<AppModels::Session>& session) {
        subscription = session->streams->_stream.sink([this](const auto& table) {
            for (const auto& [id, stream] : table) {
                if (seen.insert(stream.get()).second) tasks.push_back(stream->streamTask);
            }
        });
    }
    const Sse::StreamEnd* firstEnd() const {
        if (tasks.empty() || !tasks.front().result()) return nullptr;
        return &*tasks.front().result();
    }
};

class StreamEndTest : public StreamEngineTest {
  protected:
    // What a history load finds after the app went away mid-answer: a conversation whose last
    // answer the service is still writing.
    std::pair<std::shared_ptr<AppModels::Session>, std::shared_ptr<AppModels::Message>> seededUnfinished() {
        const auto id = answers->seedConversationWithUnfinishedAnswer("left", 3);
        auto history = await(account->api->chatHistoryMessages(id, std::nullopt));
        EXPECT_TRUE(history);
        auto decoded = history->decodeBizData();
        EXPECT_TRUE(decoded);
        const auto session = AppModels::Session::fromServerHistory(std::move(*decoded));
        const auto waiting = session->unattachedWipAnswers();
        EXPECT_EQ(waiting.size(), 1u);
        return {session, waiting.front()};
    }
};

enum class Road {
    continueAfterIncomplete,  // a cut-off answer, continued
    detachedByContinue,       // a stream the continue of its interrupted answer takes over
    resumeByButton,           // a seeded unfinished answer, resumed by the resume button
    resumeInForeground,       // the same, resumed on coming back to the foreground
    completion,               // a prompt in an existing conversation
};

struct Row {
    const char* name;
    Road road;
    std::string_view path;  // the endpoint whose next request follows the plan
    AnswerService::Plan plan;
    // Expected of the first stream's end.
    bool needAutoResume = false;
    bool didRecvDelta = false;
    bool detached = false;
    bool hasErrorInfo = false;
    std::optional<std::string> errorHint;  // the end's error info; none: no error info
    // Expected afterwards.
    MessageStatus status = MessageStatus::interrupted;
    std::optional<std::string> toast;  // none: nothing shown
    bool toastIsErrorInfos = false;    // the toast shown is the end's error info's (not empty)
    std::size_t resumes = 0;
    bool badBodyReported = false;
};

TEST_F(StreamEndTest, EachEndSettlesItsAnswer) {
    const auto fallback = Foundation::localizedString("hintFallback");
    const auto serverError = Foundation::localizedString("completionServerErrorToast");
    const std::vector<Row> rows = {
        {.name = "a continuation that got nothing new gets its earlier status back",
         .road = Road::continueAfterIncomplete,
         .path = continuePath,
         .plan = {.endAfterEvents = true},
         .status = MessageStatus::incomplete,
         .toast = serverError},
        {.name = "a detached end marks only the copy interrupted",
         .road = Road::detachedByContinue,
         .path = "/api/v0/chat/completion",
         .plan = {.stallBeforePiece = 2, .finalStatus = "WIP"},
         .didRecvDelta = true,
         .detached = true,
         .status = MessageStatus::wip},  // the continue has taken the answer over
        {.name = "an HTTP 500 on a resume by the button is not resumed and says so",
         .road = Road::resumeByButton,
         .path = resumePath,
         .plan = {.httpStatus = 500},
         .hasErrorInfo = true,
         .errorHint = serverError,
         .toastIsErrorInfos = true,
         .resumes = 1},
        {.name = "an HTTP 500 on a resume in the foreground is not resumed and stays quiet",
         .road = Road::resumeInForeground,
         .path = resumePath,
         .plan = {.httpStatus = 500},
         .hasErrorInfo = true,
         .errorHint = serverError,
         .resumes = 1},
        {.name = "an HTTP 500 on an automatic resume attempt ends the loop",
         .road = Road::completion,
         .path = resumePath,
         .plan = {.httpStatus = 500},
         .needAutoResume = true,  // the completion's own end, cut off after deltas
         .didRecvDelta = true,
         .resumes = 1},
        {.name = "code 22 on a continue with a body that does not decode",
         .road = Road::continueAfterIncomplete,
         .path = continuePath,
         .plan = {.bizCode = 22, .bizDataJson = R"({"not":"a message"})"},
         .hasErrorInfo = true,
         .status = MessageStatus::incomplete,
         .toastIsErrorInfos = true,
         .badBodyReported = true},
        {.name = "code 3 on a resume is unknown there: tagged fallback, no limit",
         .road = Road::resumeByButton,
         .path = resumePath,
         .plan = {.bizCode = 3},
         .hasErrorInfo = true,
         .errorHint = fallback + "(B3)",
         .resumes = 1},
        {.name = "a finished run without a delta is marked interrupted",
         .road = Road::resumeInForeground,
         .path = resumePath,
         .plan = {.endAfterEvents = true},
         .resumes = 1},
        {.name = "a finished run after deltas with the answer unfinished is resumed",
         .road = Road::completion,
         .path = "/api/v0/chat/completion",
         .plan = {.finalStatus = "WIP"},
         .needAutoResume = true,
         .didRecvDelta = true,
         .status = MessageStatus::finished,
         .resumes = 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server.clearRequests();
        RecordedTelemetry::clear();
        clearToast();
        StreamWatch watch;
        std::shared_ptr<AppModels::Session> session;
        std::shared_ptr<AppModels::Message> answer;
        std::string textAtDetach;

        switch (row.road) {
            case Road::continueAfterIncomplete: {
                answers->plan("/api/v0/chat/completion", {.finalStatus = "INCOMPLETE"});
                session = sendNew("story");
                ASSERT_TRUE(session);
                answer = lastAnswer(*session);
                ASSERT_EQ(answer->status, MessageStatus::incomplete);
                answers->plan(row.path, row.plan);
                watch.watch(session);
                auto prepared =
                    await(Sse::prepareContinueStream(session, answer, account, Sse::Transaction{}));
                ASSERT_TRUE(prepared);
                awaitVoid(Sse::runContinueStream(prepared->first, prepared->second));
                break;
            }
            case Road::detachedByContinue: {
                session = sendNew("first");
                ASSERT_TRUE(session);
                watch.watch(session);
                const auto held = sendHeld(session, "held", row.plan, row.path);
                ASSERT_TRUE(held);
                const auto& running = held->running;
                answer = held->context->agent;
                answer->status = MessageStatus::interrupted;  // what the row shows after a quiet spell
                answer->quasiStatus = ServerModels::MessageStatus::INCOMPLETE;
                textAtDetach = answerText(*answer);
                auto continuing =
                    start([](auto session, auto answer, auto account) -> Concurrency::Task<void> {
                        co_await Sse::prepareContinueStream(session, answer, account, Sse::Transaction{});
                    }(session, answer, account));
                ASSERT_TRUE(runUntil([&] { return !session->streams->_preSending.wrappedValue().empty(); }));
                answers->release();
                ASSERT_TRUE(runUntil([&] { return running.isFinished() && continuing.isFinished(); }));
                break;
            }
            case Road::resumeByButton:
            case Road::resumeInForeground: {
                std::tie(session, answer) = seededUnfinished();
                ASSERT_TRUE(answer);
                answers->plan(row.path, row.plan);
                watch.watch(session);
                awaitVoid(Sse::resumeStream(answer, session, account, Sse::Transaction{},
                                            row.road == Road::resumeByButton
                                                ? Sse::ResumeTrigger::button
                                                : Sse::ResumeTrigger::foreground));
                break;
            }
            case Road::completion: {
                session = sendNew("first");
                ASSERT_TRUE(session);
                if (row.path == resumePath) {
                    answers->plan("/api/v0/chat/completion", {.finalStatus = "WIP"});
                }
                answers->plan(row.path, row.plan);
                watch.watch(session);
                const auto context = prepareSend(session, "long");
                awaitVoid(Sse::runCompletionStream(context));
                answer = context->agent;
                break;
            }
        }
        runUntil([] { return false; }, std::chrono::milliseconds(50));  // a posted toast is shown

        const auto* end = watch.firstEnd();
        ASSERT_TRUE(end) << "the first stream gave no end";
        EXPECT_EQ(end->needAutoResume, row.needAutoResume);
        EXPECT_EQ(end->didRecvDelta, row.didRecvDelta);
        EXPECT_EQ(end->errorInfo.has_value(), row.hasErrorInfo);
        // Whatever came before, the last stream leaves nothing for a further resume.
        ASSERT_TRUE(watch.tasks.back().result());
        EXPECT_FALSE(watch.tasks.back().result()->needAutoResume);
        if (row.errorHint && end->errorInfo) {
            EXPECT_EQ(end->errorInfo->hint(), *row.errorHint);
        }
        if (row.plan.bizCode == 3 && end->errorInfo) {
            EXPECT_EQ(end->errorInfo->toast(), fallback + "(B3)");
            EXPECT_FALSE(end->errorInfo->retryable());
            EXPECT_FALSE(session->reachMaxMessages.wrappedValue());
        }
        if (row.plan.bizCode == 22 && end->errorInfo) {
            // Known to a continue: its own texts, not the tagged fallback.
            EXPECT_NE(end->errorInfo->hint(), fallback + "(B22)");
        }
        EXPECT_EQ(answer->status, row.status);
        if (row.detached) {
            ASSERT_TRUE(end->detachedAgent);
            EXPECT_NE(end->detachedAgent, answer);
            EXPECT_EQ(end->detachedAgent->status, MessageStatus::interrupted);
            EXPECT_EQ(answerText(*answer), textAtDetach);  // the stream went on writing the copy
            EXPECT_EQ(answerText(*end->detachedAgent), AnswerService::expectedAnswer("held"));
            EXPECT_EQ(session->messageStore.at(answer->id), answer);
        } else {
            EXPECT_FALSE(end->detachedAgent);
        }
        if (row.toastIsErrorInfos) {
            ASSERT_TRUE(end->errorInfo);
            EXPECT_FALSE(end->errorInfo->toast().empty());
            EXPECT_EQ(shownToast(), end->errorInfo->toast());
        } else {
            EXPECT_EQ(shownToast(), row.toast);
        }
        EXPECT_EQ(requestsTo(std::string(resumePath)), row.resumes);
        const auto reports = eventsNamed("http_bad_response_data");
        const bool reported = std::ranges::any_of(
            reports, [&](const auto& e) { return textOf(e, "description") == "biz code 22 decode error"; });
        EXPECT_EQ(reported, row.badBodyReported);
        EXPECT_TRUE(session->streams->_stream.wrappedValue().empty());
        settle();
    }
}

// The end is handled no earlier than a second after the flow began preparing the stream: a refusal
// that comes at once waits for the rest of that second, a stream that ran for ten seconds does not.
TEST_F(StreamEndTest, TheEndWaitsOutTheFirstSecondOnly) {
    struct Row {
        const char* name;
        AnswerService::Plan plan;
        double runsFor;  // stream-clock seconds that pass while the service holds the stream
        bool waits;
    };
    const Row rows[] = {
        {"refused at once", {.httpStatus = 500}, 0, true},
        {"held for ten seconds", {.stallBeforePiece = 2}, 10, false},
    };
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        answers->plan("/api/v0/chat/completion", row.plan);
        const auto context = prepareSend(session, "timed");
        ASSERT_TRUE(context);
        const double began = context->startTime;
        clock->autoAdvance = false;
        const auto running = start(Sse::runCompletionStream(context));
        if (row.runsFor > 0) {
            ASSERT_TRUE(runUntil([&] { return answers->hasStalledStream(); }));
            clock->now += row.runsFor;
            answers->release();
        }
        // The transfer is over; only the floor can hold the end back now.
        ASSERT_TRUE(runUntil([&] {
            return running.isFinished() || (!clock->deadlines.empty() && requestsTo("/api/v0/chat/completion") > 0);
        }));
        runUntil([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_EQ(running.isFinished(), !row.waits);
        if (row.waits) {
            ASSERT_FALSE(clock->deadlines.empty());
            EXPECT_DOUBLE_EQ(*clock->deadlines.begin(), began + 1.0);
            clock->now = began + 1.0;
        }
        ASSERT_TRUE(runUntil([&] { return running.isFinished(); }));
        clock->autoAdvance = true;
        settle();
    }
}

}  // namespace

}  // namespace StreamEngineEndTests
