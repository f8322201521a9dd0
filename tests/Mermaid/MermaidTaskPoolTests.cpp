/*
 * Drives a task pool by hand, with no browser behind it: requests go in through enqueue, come out
 * through nextTask, and end when finish is called with what was handed out. The tests play the
 * renderer's part and call the completions themselves. They check the order of service, the
 * merging of repeated requests for one diagram, and which groups are left once a task ends.
 * Between nextTask and finish a task still belongs to the pool, so leaving out finish would hold
 * back later requests for the same diagram.
 */
#include <gtest/gtest.h>

#include "platform/combine/CurrentValueSubject.hpp"
#include "src/Mermaid/MermaidGeneration.hpp"
#include "src/Mermaid/MermaidTaskPool.hpp"
#include "src/models/AppModels/Session.hpp"

namespace MermaidTaskPoolTests {

namespace {

// Its completions keep a pointer to this object, so it must stay in place for as long as one of
// them may still be called.
struct Calls {
    std::vector<std::string> log;
    MermaidGenerationParams::Completion completion(std::string name) {
        return [this, name](const MermaidGeneration&) { log.push_back(name); };
    }
};

// The defaults give no repair permission and an empty completion; tests that rely on the default
// never call it.
MermaidGenerationParams params(std::string session, std::int64_t message, std::int64_t mermaid,
                               std::string content, bool canTryFix = false,
                               MermaidGenerationParams::Completion completion = nullptr) {
    return MermaidGenerationParams{std::move(session), message,   mermaid,
                                   std::move(content), canTryFix, std::move(completion)};
}

// "session/message/mermaid:content" of each task handed out, until none is left waiting.
std::vector<std::string> drainOrder(MermaidTaskPool& pool) {
    std::vector<std::string> order;
    while (auto next = pool.nextTask()) {
        order.push_back(next->sessionId + "/" + std::to_string(next->messageId) + "/" +
                        std::to_string(next->mermaidId) + ":" + next->content);
        // Finishing each task before asking for the next keeps one at a time under way and leaves
        // the pool empty at the end, which the first test checks.
        pool.finish(*next);
    }
    return order;
}

// An empty output is enough here, because the completions made by Calls ignore their argument and
// record only that they ran.
MermaidGeneration generationFor(const MermaidGenerationParams& p) {
    return MermaidGeneration{p, MermaidTheme::light, {}, MermaidGenerationOutput::empty()};
}

TEST(MermaidTaskPoolTest, TheNewestRequestIsServedFirstAtEveryLevel) {
    auto pool = MermaidTaskPool::make();
    pool->enqueue(params("s1", 1, 0, "a"));
    pool->enqueue(params("s1", 1, 1, "b"));
    pool->enqueue(params("s1", 2, 0, "c"));
    pool->enqueue(params("s2", 7, 0, "d"));
    pool->enqueue(params("s1", 1, 0, "a2"));  // moves its diagram, message and session to the front
    // Without the fifth request the order would be d, c, b, a. It touches session s1, message 1
    // and diagram 0, so s1 goes before s2, message 1 before message 2, and diagram 0 before
    // diagram 1; its source "a2" has replaced "a".
    EXPECT_EQ(drainOrder(*pool), (std::vector<std::string>{"s1/1/0:a2", "s1/1/1:b", "s1/2/0:c", "s2/7/0:d"}));
    EXPECT_TRUE(pool->tasks().empty());
}

TEST(MermaidTaskPoolTest, RepeatedRequestsWhileWaitingKeepOnlyTheNewestSourceAndCompletion) {
    auto pool = MermaidTaskPool::make();
    Calls calls;
    pool->enqueue(params("s", 1, 0, "v1", false, calls.completion("first")));
    pool->enqueue(params("s", 1, 0, "v2", false, calls.completion("second")));
    pool->enqueue(params("s", 1, 0, "v3", false, calls.completion("third")));
    auto next = pool->nextTask();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->content, "v3");
    next->completion(generationFor(*next));
    EXPECT_EQ(calls.log, (std::vector<std::string>{"third"}));
    pool->finish(*next);
    EXPECT_FALSE(pool->nextTask());
}

TEST(MermaidTaskPoolTest, ARequestDuringItsRenderWaitsForThatRenderAndThenRendersAgain) {
    auto pool = MermaidTaskPool::make();
    Calls calls;
    pool->enqueue(params("s", 1, 0, "old", false, calls.completion("old")));
    auto rendering = pool->nextTask();
    ASSERT_TRUE(rendering);
    // The parameters already handed out keep the old source and completion, so the new request
    // cannot change a render that has begun; it waits in the pool under the same ids.
    pool->enqueue(params("s", 1, 0, "new", false, calls.completion("new")));
    EXPECT_FALSE(pool->nextTask()) << "a diagram renders once at a time";
    rendering->completion(generationFor(*rendering));
    // With a newer request waiting, finish frees the diagram for another turn instead of removing
    // its task.
    pool->finish(*rendering);
    auto again = pool->nextTask();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->content, "new");
    again->completion(generationFor(*again));
    EXPECT_EQ(calls.log, (std::vector<std::string>{"old", "new"}));
}

TEST(MermaidTaskPoolTest, ARepairPermissionStaysUntilTheTaskIsRemoved) {
    auto pool = MermaidTaskPool::make();
    pool->enqueue(params("s", 1, 0, "a", true));
    auto first = pool->nextTask();
    // This request has no permission of its own, but it joins the task that "a" started with one,
    // so "b" is handed out with canTryFix set.
    pool->enqueue(params("s", 1, 0, "b", false));
    pool->finish(*first);
    auto second = pool->nextTask();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->canTryFix);
    // Nothing newer is waiting now, so the task goes away and takes the permission with it.
    pool->finish(*second);
    pool->enqueue(params("s", 1, 0, "c", false));
    auto third = pool->nextTask();
    EXPECT_FALSE(third->canTryFix) << "a new task starts without the permission";
}

TEST(MermaidTaskPoolTest, DiagramsOfOneMessageAreOneTaskEachAlsoAcrossItsFragments) {
    auto pool = MermaidTaskPool::make();
    Calls calls;
    pool->enqueue(params("s", 1, 0, "same", false, calls.completion("response 0")));
    pool->enqueue(params("s", 1, 1, "same", false, calls.completion("response 1")));
    auto thinking = params("s", 1, 0, "other", false, calls.completion("thinking 0"));
    // Session, message and diagram ids now equal those of "response 0"; the fragment alone keeps
    // the two from being merged into one task.
    thinking.fragmentId = 7;
    pool->enqueue(thinking);
    while (auto next = pool->nextTask()) {
        next->completion(generationFor(*next));
        pool->finish(*next);
    }
    EXPECT_EQ(calls.log, (std::vector<std::string>{"thinking 0", "response 1", "response 0"}));
    EXPECT_NE(thinking, params("s", 1, 0, "other"));
}

TEST(MermaidTaskPoolTest, FinishingTheLastTaskRemovesItsEmptyGroupsOnly) {
    auto pool = MermaidTaskPool::make();
    pool->enqueue(params("s", 1, 0, "a"));
    pool->enqueue(params("s", 2, 0, "b"));
    // Message 2 was asked for last, so its task comes out first. Its group is then empty and goes,
    // while the session stays because message 1 still has a task.
    auto b = pool->nextTask();
    pool->finish(*b);
    ASSERT_EQ(pool->tasks().size(), 1u);
    const auto& session = pool->tasks().begin()->second;
    EXPECT_EQ(session.size(), 1u);
    EXPECT_EQ(session.begin()->first, 1);
    pool->finish(params("missing", 9, 9, ""));  // unknown tasks change nothing
    EXPECT_EQ(pool->tasks().size(), 1u);
}

TEST(MermaidTaskPoolTest, TheCurrentConversationComesFirstAndSigningOutKeepsTheTasks) {
    auto pool = MermaidTaskPool::make();
    auto sessionA = std::make_shared<AppModels::Session>("A", "", AppModels::SessionType{}, std::nullopt,
                                                         AppModels::SessionTitleType{});
    auto sessionB = std::make_shared<AppModels::Session>("B", "", AppModels::SessionType{}, std::nullopt,
                                                         AppModels::SessionTitleType{});
    Combine::CurrentValueSubject<std::shared_ptr<AppModels::Session>> current(
        std::shared_ptr<AppModels::Session>{});
    // The outer subject carries the publisher of the current session, or nothing while no account
    // is signed in; the pool has to follow both levels.
    Combine::CurrentValueSubject<std::optional<MermaidTaskPool::CurrentSessionPublisher>> account(
        std::nullopt);
    pool->followAccount(account.eraseToAnyPublisher());

    pool->enqueue(params("A", 1, 0, "a"));
    pool->enqueue(params("B", 1, 0, "b"));
    pool->enqueue(params("C", 1, 0, "c"));
    account.send(current.eraseToAnyPublisher());
    // By age alone the order would be C, B, A. Making A current brings the oldest request to the
    // front.
    current.send(sessionA);
    auto first = pool->nextTask();
    EXPECT_EQ(first->sessionId, "A");
    pool->finish(*first);

    account.send(std::nullopt);  // signed out: no more following
    // If the pool still listened, B would be served next; it is C, the newer of the two that are
    // left.
    current.send(sessionB);
    auto second = pool->nextTask();
    EXPECT_EQ(second->sessionId, "C");
    pool->finish(*second);
    EXPECT_EQ(drainOrder(*pool), (std::vector<std::string>{"B/1/0:b"}));
}

}  // namespace

}  // namespace MermaidTaskPoolTests
