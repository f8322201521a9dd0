// A hundred answers in one conversation, each cut off by the service at a random byte: the automatic
// resume brings every answer to the service's text, or leaves it interrupted with a way on when the
// retries run out, and the conversation's tree keeps every message.
#include "StreamEngineFixture.hpp"

#include <random>

namespace StreamEngineDropTests {

namespace {

using AppModels::MessageStatus;
using LocalService::AnswerService;

constexpr std::string_view completionPath = "/api/v0/chat/completion";
constexpr std::string_view resumePath = "/api/v0/chat/resume_stream";

// The text of every message the conversation holds, by id.
std::map<AppModels::MessageId, std::string> textsOf(const AppModels::Session& session) {
    std::map<AppModels::MessageId, std::string> texts;
    for (const auto& [id, message] : session.messageStore) {
        std::string text;
        for (const auto& fragment : message->fragments) {
            if (const auto response = fragment.response()) text += response->content;
            if (const auto request = fragment.request()) text += request->content;
        }
        texts[id] = text;
    }
    return texts;
}

TEST_F(StreamEngineTest, AHundredAnswersCutAtRandomBytesEndAsTheServiceWroteThem) {
    const auto session = sendNew("first");
    ASSERT_TRUE(session);
    std::mt19937 random(20261219);
    std::size_t plannedResumes = 0;
    int finished = 0;
    int interrupted = 0;
    int failedPrompts = 0;
    for (int i = 0; i < 100; ++i) {
        const auto before = textsOf(*session);
        const std::string prompt = "cut " + std::to_string(i);
        // Somewhere from the first byte of the body to the last event's (every one of these lands inside
        // the body); three in four after the opening events, inside the answer's text.
        const std::size_t earliest = random() % 4 == 0 ? 1 : 200;
        const auto cut = std::uniform_int_distribution<std::size_t>(earliest, 520)(random);
        answers->plan(completionPath, {.dropAfterBytes = cut});
        // Resumes that break off too, once the earlier answers' plans are used up; one answer in ten
        // breaks off at every resume until the retries run out.
        if (requestsTo(std::string(resumePath)) >= plannedResumes) {
            const bool exhaust = random() % 10 == 0;
            const auto count = exhaust ? 20 : random() % 3;
            for (std::size_t k = 0; k < count; ++k) {
                const auto at = exhaust ? 0 : std::uniform_int_distribution<std::size_t>(0, 700)(random);
                answers->plan(resumePath, {.dropAfterBytes = at});
            }
            plannedResumes = requestsTo(std::string(resumePath)) + count;
        }
        const auto context = prepareSend(session, prompt);
        ASSERT_TRUE(context) << i;
        awaitVoid(Sse::runCompletionStream(context));

        ASSERT_TRUE(context->user);
        const auto after = textsOf(*session);
        // Nothing earlier is lost or changed: every message the conversation held is still there as
        // it was.
        for (const auto& [id, text] : before) {
            const auto kept = after.find(id);
            ASSERT_NE(kept, after.end()) << i << " lost " << id;
            EXPECT_EQ(kept->second, text) << i << " changed " << id;
        }
        EXPECT_TRUE(session->streams->_stream.wrappedValue().empty()) << i;
        EXPECT_TRUE(session->streams->_preSending.wrappedValue().empty()) << i;
        const auto answer = lastAnswer(*session);
        ASSERT_TRUE(answer) << i;
        if (AppModels::isLocalMessageId(context->user->id)) {
            // Cut before the service named the messages: nothing to resume, so the prompt stays with
            // its error and a retry, and no answer is added.
            ++failedPrompts;
            EXPECT_EQ(after.size(), before.size() + 1) << i;
            EXPECT_TRUE(context->user->clientStatus.hint.has_value()) << i;
            EXPECT_TRUE(context->user->clientStatus.canRetry) << i;
            EXPECT_FALSE(before.contains(context->user->id)) << i;
            continue;
        }
        EXPECT_EQ(after.size(), before.size() + 2) << i;
        EXPECT_EQ(answer->parentId, context->user->id) << i;
        const auto served = answers->answer(answer->id);
        ASSERT_TRUE(served) << i;
        if (answer->status == MessageStatus::finished) {
            ++finished;
            EXPECT_EQ(answerText(*answer), AnswerService::expectedAnswer(prompt)) << i;
            EXPECT_EQ(answerText(*answer), served->text()) << i;
        } else {
            ++interrupted;
            EXPECT_EQ(answer->status, MessageStatus::interrupted) << i;
            // What arrived is a beginning of what the service wrote, and the row offers a way on.
            EXPECT_TRUE(served->text().starts_with(answerText(*answer))) << i;
            EXPECT_TRUE(answer->continuationState()) << i;
        }
    }
    EXPECT_EQ(failedPrompts + finished + interrupted, 100);
    EXPECT_GT(finished, 40);
    EXPECT_GT(failedPrompts, 0);
    EXPECT_GT(interrupted, 0);
}

}  // namespace

}  // namespace StreamEngineDropTests
