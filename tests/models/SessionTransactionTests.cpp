/*
 * Checks how a transaction collects message updates, reloads and a new path, and what happens when
 * it is committed. Commits arrive through the session's transactionCommitNotifier, which the
 * fixture records in published. A follow-up in async is committed on a later turn of the main
 * actor, so a test has to drain it before looking. The last tests cover how transactions are built
 * and released.
 */
#include <gtest/gtest.h>

#include "platform/concurrency/MainActor.hpp"
#include "tests/models/AppModelsTestSupport.hpp"

namespace SessionTransactionTests {

using namespace AppModels;
using ModelsTest::message;

namespace {

struct TransactionFixture : ::testing::Test {
    std::shared_ptr<Session> session = ModelsTest::emptySession();
    std::vector<std::shared_ptr<SessionTransactionModifier>> published;
    // Declared after published and therefore destroyed before it, so the list outlives the
    // subscription whose callback writes to it.
    Combine::AnyCancellable subscription;

    void SetUp() override {
        session->messageStore[rootMessageId] = Message::makeVirtualRoot(MessageChild());
        auto user = message(1, rootMessageId, MessageRole::user);
        auto answer = message(2, 1, MessageRole::assistant);
        answer->accumulatedTokenUsage = 33;
        session->insertMessage(user);
        session->insertMessage(answer);
        subscription = session->transactionCommitNotifier.sink(
            [this](const std::shared_ptr<SessionTransactionModifier>& t) { published.push_back(t); });
    }
};

}  // namespace

// A copy with the same id is ignored, because updateMessage goes by the object in the store.
// Updates of one message are merged as bits: content is 1, and adding hint gives 9. reloadMessage
// takes a bare id and records even 77, which the store does not hold.
TEST_F(TransactionFixture, UpdatesAreRecordedOnlyForTheStoredObject) {
    auto t = SessionTransactionModifier::make(session);
    t->updateMessage(session->messageStore.at(2)->copy(false), MessageUpdateType{MessageUpdateType::content});
    EXPECT_FALSE(t->hasModified);
    t->updateMessage(session->messageStore.at(2), MessageUpdateType{MessageUpdateType::content});
    t->updateMessage(session->messageStore.at(2), MessageUpdateType{MessageUpdateType::hint});
    EXPECT_EQ(t->messageUpdate.at(2).rawValue, 9);
    t->reloadMessage(77, MessageUpdateType{MessageUpdateType::children});
    EXPECT_EQ(t->messageReload.at(77).rawValue, 32);
    EXPECT_TRUE(t->hasModified);
}

// The second commit does nothing: one publication and one new usage value. The leading nullopt is
// the value held at the time of subscribing, and 33 comes from the answer on the new path.
TEST_F(TransactionFixture, CommitAssignsThePathPublishesOnceAndUpdatesTokenUsage) {
    std::vector<std::optional<std::int64_t>> usages;
    auto usageSubscription = session->currentTokenUsage.sink([&](auto value) { usages.push_back(value); });
    auto t = SessionTransactionModifier::make(session);
    t->reloadPath(session->resolveCurrentPath(), SessionPathRefreshType::normal(false, true, true));
    t->commit();
    t->commit();
    EXPECT_EQ(session->currentPath, (std::vector<MessageId>{1, 2}));
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published.front(), t);
    EXPECT_EQ(usages, (std::vector<std::optional<std::int64_t>>{std::nullopt, 33}));
}

TEST_F(TransactionFixture, AnEmptyTransactionPublishesNothingButItsFollowUpCommitsNextTurn) {
    auto t = SessionTransactionModifier::make(session);
    t->async = SessionTransactionModifier::make(session);
    t->async->reloadMessage(1, MessageUpdateType{MessageUpdateType::hint | MessageUpdateType::retry});
    t->commit();
    EXPECT_TRUE(published.empty());
    Concurrency::MainActor::drain();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published.front(), t->async);
}

// The path ends at the filtered answer 4 with 99, so the usage comes from the earlier answer 2,
// which has 33.
TEST_F(TransactionFixture, TokenUsageSkipsAContentFilteredAnswer) {
    auto user = message(3, 2, MessageRole::user);
    auto filtered = message(4, 3, MessageRole::assistant);
    filtered->status = MessageStatus::contentFilter;
    filtered->accumulatedTokenUsage = 99;
    session->insertMessage(user);
    session->insertMessage(filtered);
    // The usage is read along currentPath, so the path has to include the new messages first.
    session->currentPath = session->resolveCurrentPath();
    session->updateCurrentTokenUsage();
    EXPECT_EQ(session->currentTokenUsage.wrappedValue(), 33);
}

TEST_F(TransactionFixture, Descriptions) {
    auto t = SessionTransactionModifier::make(session);
    EXPECT_EQ(t->description(), "nothing change");
    t->updateMessage(session->messageStore.at(2), MessageUpdateType{MessageUpdateType::content});
    EXPECT_EQ(t->description(), "message updates:\n    id: 2, type: MessageUpdateType(rawValue: 1)\n");
    t->reloadMessage(1, MessageUpdateType{MessageUpdateType::feedback});
    const auto text = t->description();
    EXPECT_LT(text.find("message updates:"), text.find("message reloads:\n    id: 1"));
}

// Each transaction owns the next through async, so plain nested destruction would use stack for
// all 200000 links. Getting past the reset without a crash is the actual check.
TEST(SessionTransaction, ALongFollowUpChainIsReleasedWithoutRecursion) {
    auto session = ModelsTest::emptySession();
    auto head = SessionTransactionModifier::make(session);
    // A raw pointer leaves head as the sole owner, so that the reset releases the whole chain.
    auto* tail = head.get();
    for (int i = 0; i < 200000; ++i) {
        tail->async = SessionTransactionModifier::make(session);
        tail = tail->async.get();
    }
    head.reset();
    SUCCEED();
}

namespace {
// Asks whether a caller could pass {} as the first argument without naming its type.
// is_constructible_v cannot ask this, since braces have no type.
template <class T>
concept BuiltFromBraces = requires(std::shared_ptr<Session> session) { T({}, session); };
}  // namespace

TEST(SessionTransaction, OnlyMakeBuildsOne) {
    // Committing hands the transaction on as a shared pointer: one on the stack would throw there.
    EXPECT_FALSE((std::is_constructible_v<SessionTransactionModifier, std::shared_ptr<Session>>));
    EXPECT_FALSE(BuiltFromBraces<SessionTransactionModifier>);
    const auto transaction = SessionTransactionModifier::make(ModelsTest::emptySession());
    transaction->commit();
    EXPECT_TRUE(transaction->commited);
}

}  // namespace SessionTransactionTests
