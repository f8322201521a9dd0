/*
 * Checks how a session's message tree grows from parent and child ids and how one path through it
 * is chosen. Inserting a message files its id in the parent's child lists, as a branch or as a
 * pile-up, and resolveCurrentPath walks down from the root along the current choices. Fixture
 * tests start with the root, a prompt and an answer; others write messageStore directly to control
 * the links exactly. The root must be stored before a path can be resolved, and currentPath is
 * assigned by hand where a later insertion depends on it.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Log.hpp"
#include "tests/models/AppModelsTestSupport.hpp"

namespace MessageTreeTests {

using namespace AppModels;
using ModelsTest::message;

// Local ids run from one above rootMessageId up to -2, both ends included. -1 is negative but not
// local, so a plain "less than zero" check would not do.
TEST(MessageIds, KindsOfIds) {
    EXPECT_FALSE(isLocalMessageId(rootMessageId));
    EXPECT_TRUE(isLocalMessageId(rootMessageId + 1));
    EXPECT_TRUE(isLocalMessageId(-2));
    EXPECT_FALSE(isLocalMessageId(-1));
    EXPECT_FALSE(isLocalMessageId(0));
    EXPECT_FALSE(isLocalMessageId(rootParentMessageId));
}

// An id that is not local becomes a branch; a local one piles up until there is a branch, and
// joins the branches after that. In {-4, 9, -7}, -4 comes before 9 and piles up, while -7 comes
// after it, giving the sorted branches {-7, 9}. Duplicate branches collapse, pile-ups keep their
// order, and current() is the last branch, or the last pile-up if there are no branches.
TEST(MessageChild, SplitsBranchesAndPileUps) {
    struct Case {
        std::vector<MessageId> ids, branches, pileUps;
        std::optional<MessageId> current;
    };
    const Case cases[] = {
        {{5, 3, 5}, {3, 5}, {}, 5},
        {{-4, -7}, {}, {-4, -7}, -7},
        {{-4, 9, -7}, {-7, 9}, {-4}, 9},
        {{-1}, {-1}, {}, -1},
        {{}, {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const MessageChild child(c.ids);
        EXPECT_EQ(child.branchIds, c.branches);
        EXPECT_EQ(child.pileUpIds, c.pileUps);
        EXPECT_EQ(child.current(), c.current);
    }
    MessageChild merged(std::vector<MessageId>{5});
    // The local -3 does not enter the branches, and inserting the 5 already held returns false and
    // changes nothing.
    merged.mergeBranchIds({7, -3, 2});
    EXPECT_EQ(merged.branchIds, (std::vector<MessageId>{2, 5, 7}));
    EXPECT_FALSE(merged.insertBranchId(5));
    EXPECT_EQ(merged.branchIds, (std::vector<MessageId>{2, 5, 7}));
}

namespace {

// root -> 1 (user) -> 2 (assistant, chosen) ...
struct TreeFixture : ::testing::Test {
    std::shared_ptr<Session> session = ModelsTest::emptySession();
    // insertMessage also files the id under its parent, so the order of add calls decides what
    // becomes a pile-up, a branch or the current choice.
    std::shared_ptr<Message> add(MessageId id, MessageId parent, MessageRole role) {
        auto m = message(id, parent, role);
        session->insertMessage(m);
        return m;
    }
    void SetUp() override {
        session->messageStore[rootMessageId] = Message::makeVirtualRoot(MessageChild());
        add(1, rootMessageId, MessageRole::user);
        add(2, 1, MessageRole::assistant);
    }
};

}  // namespace

// Message 2 has no branches, so both prompts pile up. The path runs through all pile-ups in turn
// instead of picking one, and a pile-up has no branch index.
TEST_F(TreeFixture, LocalPromptsPileUpUnderAnAnswerWithoutBranches) {
    add(-5, 2, MessageRole::user);
    add(-6, 2, MessageRole::user);
    const auto& answer = *session->messageStore.at(2);
    EXPECT_FALSE(answer.child._current);
    EXPECT_EQ(answer.child.pileUpIds, (std::vector<MessageId>{-5, -6}));
    EXPECT_EQ(session->resolveCurrentPath(), (std::vector<MessageId>{1, 2, -5, -6}));
    EXPECT_FALSE(session->branchIndex(*session->messageStore.at(-5)));
}

// Message 2 already has branches, so -5 becomes one too, appended after 20 and not sorted in. It
// replaces 10 as the choice the first time; with an edit open and message 2 on the current path,
// 10 stays.
TEST_F(TreeFixture, ANewBranchIsChosenUnlessAnEditIsOpenOnThePath) {
    add(10, 2, MessageRole::user);
    add(20, 2, MessageRole::user);
    session->messageStore.at(2)->child._current = 10;
    session->currentPath = session->resolveCurrentPath();
    add(-5, 2, MessageRole::user);
    EXPECT_EQ(session->messageStore.at(2)->child.branchIds, (std::vector<MessageId>{10, 20, -5}));
    EXPECT_EQ(session->messageStore.at(2)->child._current, -5);

    session->removeMessage(session->messageStore.at(-5));
    session->messageStore.at(2)->child._current = 10;
    session->editingInfo = Session::EditingInfo{session->messageStore.at(10)};
    add(-5, 2, MessageRole::user);
    EXPECT_EQ(session->messageStore.at(2)->child._current, 10);
    // The pair is a position counted from one and the number of branches: third of three.
    EXPECT_EQ(session->branchIndex(*session->messageStore.at(-5)), (std::pair<std::size_t, std::size_t>{3, 3}));
}

TEST_F(TreeFixture, ReplacingAndRemovingChildIds) {
    auto& answer = *session->messageStore.at(2);
    add(10, 2, MessageRole::user);
    add(20, 2, MessageRole::user);
    auto local = add(-5, 2, MessageRole::user);
    ASSERT_EQ(answer.child._current, -5);
    // Four places change together: the parent's list, its explicit choice, the message's own id
    // and its store key. One left at -5 would name a message the store no longer holds under that
    // id.
    session->reassignMessageId(local, 30);
    EXPECT_EQ(answer.child.branchIds, (std::vector<MessageId>{10, 20, 30}));
    EXPECT_EQ(answer.child._current, 30);
    EXPECT_EQ(local->id, 30);
    EXPECT_EQ(session->messageStore.at(30), local);
    EXPECT_FALSE(session->messageStore.contains(-5));

    // -9 is in none of the answer's lists, so there is nothing to replace; 15 is still added, in
    // sorted place.
    auto stranger = message(-9, 2, MessageRole::user);
    answer.replaceChildId(*stranger, 15);
    EXPECT_EQ(answer.child.branchIds, (std::vector<MessageId>{10, 15, 20, 30}));

    // Removing the chosen message clears the explicit choice, and the path falls back to the last
    // branch left, 20.
    session->removeMessage(local);
    EXPECT_FALSE(answer.child._current);
    EXPECT_EQ(session->resolveCurrentPath(), (std::vector<MessageId>{1, 2, 20}));
}

// Inserting 5 after 3 made 5 the choice at message 2, so selecting 4 has to switch that choice to
// 3 before resolving downwards. The unknown id 99 leaves the path as it was.
TEST_F(TreeFixture, SelectBranchWalksUpAndResolves) {
    add(3, 2, MessageRole::user);
    add(4, 3, MessageRole::assistant);
    add(5, 2, MessageRole::user);
    add(6, 5, MessageRole::assistant);
    EXPECT_EQ(session->selectBranch(4), (std::vector<MessageId>{1, 2, 3, 4}));
    EXPECT_EQ(session->branchIndex(*session->messageStore.at(3)), (std::pair<std::size_t, std::size_t>{1, 2}));
    EXPECT_EQ(session->selectBranch(99), (std::vector<MessageId>{1, 2, 3, 4}));
    // With true as second argument, the explicit choice of 5 outranks the requested 4, so the path
    // ends at 6.
    session->messageStore.at(2)->child._current = 5;
    EXPECT_EQ(session->selectBranch(4, true), (std::vector<MessageId>{1, 2, 5, 6}));
}

TEST_F(TreeFixture, ConfirmingARoundInTheEnginesOrder) {
    auto user = add(-2, 2, MessageRole::user);
    auto answer = add(-3, -2, MessageRole::assistant);
    session->currentPath = session->resolveCurrentPath();
    ASSERT_EQ(session->currentPath, (std::vector<MessageId>{1, 2, -2, -3}));

    // The answer leaves the store while it still carries the id and parent it was filed under, and
    // gets its new ones outside, where no key can go stale. The prompt becomes 7 before the answer
    // returns, so that there is a parent 7 to link it to.
    session->removeMessage(answer);
    session->reassignMessageId(user, 7);
    answer->id = 8;
    answer->parentId = 7;
    auto service = message(8, 7, MessageRole::assistant);
    service->accumulatedTokenUsage = 120;
    answer->update(*service);
    session->insertMessage(answer);
    EXPECT_EQ(session->resolveCurrentPath(), (std::vector<MessageId>{1, 2, 7, 8}));
    EXPECT_EQ(answer->accumulatedTokenUsage, 120);
}

// The latest round: an answer without branches (pile-ups do not count); a prompt whose chosen answer
// has no branches, or that has no answer the store holds.
TEST_F(TreeFixture, TheLatestRoundIgnoresPileUpsAndMissingAnswers) {
    auto& prompt = *session->messageStore.at(1);
    auto& answer = *session->messageStore.at(2);
    EXPECT_TRUE(session->isLatestRound(answer));
    EXPECT_TRUE(session->isLatestRound(prompt));
    add(-5, 2, MessageRole::user);
    ASSERT_EQ(answer.child.pileUpIds, (std::vector<MessageId>{-5}));
    EXPECT_TRUE(session->isLatestRound(answer)) << "a pile-up is no branch";
    EXPECT_TRUE(session->isLatestRound(prompt));
    add(3, 2, MessageRole::user);
    EXPECT_FALSE(session->isLatestRound(answer));
    EXPECT_FALSE(session->isLatestRound(prompt)) << "its chosen answer has a branch";
    // Message 2 still hangs under the prompt with a branch, but the choice decides, and 99 leads
    // to no stored message.
    prompt.child._current = 99;
    EXPECT_TRUE(session->isLatestRound(prompt)) << "the chosen answer is not held";
    EXPECT_TRUE(session->isLatestRound(*session->messageStore.at(-5))) << "a prompt without an answer";
}

TEST(MessageTree, StoreWithoutRootGivesAnEmptyPath) {
    auto session = ModelsTest::emptySession();
    session->insertMessage(message(1, rootMessageId, MessageRole::user));
    EXPECT_TRUE(session->resolveCurrentPath().empty());
}

// The walks' guard against cycles lets a walk through every stored message go to its end.
TEST(MessageTree, WalksThroughEveryStoredMessageAreNoCycle) {
    Foundation::LogCapture capture;
    auto session = ModelsTest::emptySession();
    // A chain of four stored messages, root included: a guard that gave up one step early would
    // cut off 3 or log a cycle.
    session->messageStore[rootMessageId] = Message::makeVirtualRoot(MessageChild(std::vector<MessageId>{1}));
    session->messageStore[1] = message(1, rootMessageId, MessageRole::user, {2});
    session->messageStore[2] = message(2, 1, MessageRole::assistant, {3});
    session->messageStore[3] = message(3, 2, MessageRole::user);
    EXPECT_EQ(session->selectBranch(3), (std::vector<MessageId>{1, 2, 3}));
    EXPECT_EQ(session->messageStore.at(rootMessageId)->child._current, 1);
    EXPECT_FALSE(capture.contains("cycle"));
}

// Downwards, 1 leads to 2 and 2 back to 1, so the walk ends with {1, 2}; upwards from 2 it meets
// the same loop.
TEST(MessageTree, CyclicLinksStopTheWalksAndAreLogged) {
    Foundation::LogCapture capture;
    auto session = ModelsTest::emptySession();
    session->messageStore[rootMessageId] = Message::makeVirtualRoot(MessageChild(std::vector<MessageId>{1}));
    // 1 -> 2 -> 1: each names the other as parent and child.
    session->messageStore[1] = message(1, 2, MessageRole::user, {2});
    session->messageStore[2] = message(2, 1, MessageRole::assistant, {1});
    EXPECT_EQ(session->resolveCurrentPath(), (std::vector<MessageId>{1, 2}));
    EXPECT_TRUE(capture.contains("cycle"));
    // Cleared so that the second check cannot pass on what the first walk logged.
    capture.clear();
    EXPECT_EQ(session->selectBranch(2), (std::vector<MessageId>{1, 2}));
    EXPECT_TRUE(capture.contains("cycle"));
}

TEST_F(TreeFixture, ReplacingReadsTheChoiceAfterTheListsChanged) {
    auto& answer = *session->messageStore.at(2);
    add(10, 2, MessageRole::user);
    auto twenty = add(20, 2, MessageRole::user);
    answer.child._current.reset();  // no explicit choice: the last branch, 20, is shown
    session->reassignMessageId(twenty, 30);
    EXPECT_EQ(answer.child.branchIds, (std::vector<MessageId>{10, 30}));
    EXPECT_FALSE(answer.child._current) << "a fallback choice stays a fallback";
    EXPECT_EQ(answer.child.current(), 30);
    answer.addBranch(40);
    EXPECT_EQ(answer.child.current(), 40);

    // A pile-up that becomes a branch: the fallback follows without an explicit choice.
    add(11, 10, MessageRole::assistant);
    auto pile = add(-8, 11, MessageRole::user);
    auto& parent = *session->messageStore.at(11);
    ASSERT_EQ(parent.child.pileUpIds, (std::vector<MessageId>{-8}));
    session->reassignMessageId(pile, 12);
    EXPECT_TRUE(parent.child.pileUpIds.empty());
    EXPECT_EQ(parent.child.branchIds, (std::vector<MessageId>{12}));
    EXPECT_FALSE(parent.child._current);
    EXPECT_EQ(parent.child.current(), 12);
}

// The old choice is kept when editing or sharing is on and the parent lies on currentPath; in the
// other rows the new branch takes over.
TEST_F(TreeFixture, ANewBranchKeepsTheShownChoiceOnlyWhileEditingOrSharingOnThePath) {
    struct Case {
        const char* name;
        bool editing, sharing, parentOnPath, kept;
    };
    const Case cases[] = {
        {"plain", false, false, true, false},
        {"editing on the path", true, false, true, true},
        {"sharing on the path", false, true, true, true},
        {"editing and sharing on the path", true, true, true, true},
        {"editing elsewhere", true, false, false, false},
        {"sharing elsewhere", false, true, false, false},
    };
    add(10, 2, MessageRole::user);
    add(20, 2, MessageRole::user);
    auto& answer = *session->messageStore.at(2);
    MessageId next = -10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again on each pass, because a row that does not keep the choice leaves it at the id
        // just added. The ids count down from -10, so each row inserts a new one.
        answer.child._current = 10;
        // {1} leaves out message 2, the parent; the edited message is 10 either way.
        session->currentPath = c.parentOnPath ? session->resolveCurrentPath() : std::vector<MessageId>{1};
        session->editingInfo = c.editing ? std::optional(Session::EditingInfo{session->messageStore.at(10)})
                                         : std::nullopt;
        session->clientStatus.isInShareMode = c.sharing;
        const MessageId added = next--;
        add(added, 2, MessageRole::user);
        EXPECT_EQ(answer.child._current, c.kept ? std::optional<MessageId>(10) : std::optional(added));
        EXPECT_NE(std::find(answer.child.branchIds.begin(), answer.child.branchIds.end(), added),
                  answer.child.branchIds.end());
    }
}

// The stored messages are given no child ids, so the grouping comes from their parent ids. Each
// group is ascending, {1, 3} although 3 was stored first, and messages without children get no
// entry.
TEST(MessageTree, ChildIdsOfAStoreHoldEveryMessageTheRootIncluded) {
    auto session = ModelsTest::emptySession();
    session->messageStore[rootMessageId] = Message::makeVirtualRoot(MessageChild());
    session->messageStore[3] = message(3, rootMessageId, MessageRole::user);
    session->messageStore[1] = message(1, rootMessageId, MessageRole::user);
    session->messageStore[4] = message(4, 3, MessageRole::assistant);
    const auto children = Session::childIdsByParent(session->messageStore, true);
    const std::map<MessageId, std::vector<MessageId>> expected{
        {rootParentMessageId, {rootMessageId}}, {rootMessageId, {1, 3}}, {3, {4}}};
    EXPECT_EQ(children, expected);
}

}  // namespace MessageTreeTests
