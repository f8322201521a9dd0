/*
 * Drives a message list through committed session transactions and checks what its rows, scroll
 * position, menus and pictures do in answer. A test usually builds a conversation of rounds,
 * prompts with odd ids and answers with even ones, linked from parent to child. It then edits
 * message objects in the session's store and commits a transaction that names update bits, a path
 * refresh or both. The order matters: the edit comes first, because the commit is what makes the
 * rows read the messages again. The session, the list and the model are shared through the
 * fixture, and time moves only when a test steps the animation clock or the main actor, so states
 * in mid-animation can be checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIAction.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/AgentMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/UserMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BranchChooseView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"
#include "src/Views/UIKit/FeedbackBadView/FeedbackBadViewController.hpp"
#include "tests/Pages/MessageList/MessageListFixture.hpp"
#include "tests/support/TestPaths.hpp"

namespace MessageListViewTests {

using namespace MessageListTestSupport;

namespace {

// What a list snapshot must show: the page colour where nothing is, and marks (text, icons, dots)
// over the given view's area, counted as pixels far from the page colour.
struct ListPicture {
    // Both members are references, so the image and the list must outlive the picture; it is meant
    // to be built on the stack right after the snapshot.
    const UIKit::UIImage& image;
    const UIKit::UIView& list;
    // Pixels per point: an image 1179 pixels wide of a list 393 points wide gives 3. The list must
    // have a width above zero.
    double scale() const { return image.pixelWidth() / list.bounds().width(); }
    // Takes a point in the list's own coordinates and truncates to a whole pixel: at scale 3, x =
    // 2.5 is 7.5 and reads column 7.
    UIKit::CGColor at(UIKit::CGPoint p) const {
        return image.pixelColor(static_cast<int>(p.x * scale()), static_cast<int>(p.y * scale()));
    }
    // Samples 2 points in from the left edge and 2 points up from the bottom. The comparisons hold
    // only while no row draws anything in that corner.
    UIKit::CGColor page() const { return at({2, list.bounds().height() - 2}); }
    // `apart`: how far from the page colour a pixel must be (the sum of the three channels).
    int marks(const UIKit::UIView& view, double apart = 0.9) const {
        // The snapshot covers the whole list, so the view's bounds are moved into list coordinates
        // before any pixel is looked up.
        const auto area = view.convertRectTo(view.bounds(), &list);
        const auto ground = page();
        int n = 0;
        // One step is one pixel, not one point, so counts grow with the square of the scale: a 10
        // by 10 point area is 100 samples at scale 1 and 900 at scale 3.
        for (double y = area.minY(); y < area.maxY(); y += 1 / scale())
            for (double x = area.minX(); x < area.maxX(); x += 1 / scale()) {
                const auto c = at({x, y});
                // Adds one for each pixel that is far enough from the ground. On a white page
                // black text differs by 3 and counts; a grey of 0.8 per channel differs by only
                // 0.6, which passes a limit of 0.3 but not the default of 0.9.
                n += std::abs(c.red - ground.red) + std::abs(c.green - ground.green) +
                         std::abs(c.blue - ground.blue) >
                     apart;
            }
        return n;
    }
};

// Uses the mean of the three channels, with a wide gap between the limits: a page at 0.5 fails as
// dark and as light, so a snapshot taken in the wrong appearance cannot pass.
void expectPageColor(const ListPicture& picture, bool dark, const std::string& what) {
    const auto c = picture.page();
    const double luminance = (c.red + c.green + c.blue) / 3;
    if (dark)
        EXPECT_LT(luminance, 0.15) << what;
    else
        EXPECT_GT(luminance, 0.95) << what;
}

}  // namespace

TEST_F(Fixture, PathReloadShowsTheNoticeRowExceptInANewConversationAndCountsMessages) {
    for (const auto type : {SessionType::normal, SessionType::new_}) {
        // The type is given when the session is made, so each round needs a session of its own,
        // and the list is shown only after the conversation is in it.
        session = std::make_shared<Session>("s1", "", type, std::nullopt, SessionTitleType::system);
        conversation(1);
        show();
        // Starts at a value no count can have, so a hook that never ran cannot be mistaken for one
        // that reported a number.
        int counted = -1;
        auto hook = std::make_shared<SessionUpdateHook>();
        hook->onMessageCountChange = [&](int n) { counted = n; };
        list->sessionTransactionHook.insert(hook);
        auto t = SessionTransactionModifier::make(session);
        // Names the path outright: ids 1 and 2 are the prompt and the answer of the one round that
        // was built.
        t->reloadPath({1, 2}, SessionPathRefreshType::normal(false, false, false));
        t->hasModified = true;
        session->commit(t);
        // Two messages make two rows, and the notice adds a third outside a new conversation. The
        // count given to the hook and the displayed messages leave the notice out, so they stay at
        // 2 in both rounds.
        EXPECT_EQ(list->numberOfRowsInSection(0), type == SessionType::new_ ? 2 : 3);
        EXPECT_EQ(counted, 2);
        EXPECT_EQ(list->displayedMessages().size(), 2u);
        list.reset();
    }
}

TEST_F(Fixture, StreamUpdatesReconfigureTheSameCellAndUserRowsRefreshOnlyTheirScope) {
    conversation(2);
    show();
    auto answer = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(4));
    ASSERT_TRUE(answer);
    // Rows are looked up by message object, since the notice row means that an id does not give
    // the row number. The result is dereferenced unchecked, so the message must be on display.
    const auto answerRow = *list->indexPath(session->messageStore.at(4));
    const auto before = list->rectForRowAt(answerRow).height();
    // Edits the object in the store in place. Nothing on screen changes until the commit below
    // names the message and what changed in it.
    session->messageStore.at(4)->fragments[0].response()->content = std::string(600, 'x');
    commitUpdate(4, MessageUpdateType::content);
    // Compares pointers: the same cell object must still serve the row, not merely an equal one.
    EXPECT_EQ(cellOf(4), answer) << "a reconfigured row keeps its cell";
    EXPECT_GT(list->rectForRowAt(answerRow).height(), before + 40) << "and shows what the answer grew to";

    auto prompt = std::dynamic_pointer_cast<UserMessageCell>(cellOf(3));
    ASSERT_TRUE(prompt);
    // A reference into the cell, valid while the pointer above keeps the cell alive. The checks
    // below rely on that cell still serving the row after each commit.
    auto& view = prompt->innerView();
    // The prompt's text and its branches change; each shows only when its part is refreshed.
    auto message = session->messageStore.at(3);
    message->fragments[0].request()->content = "Question 2, asked again";
    // Prompts 3 and 99 become siblings under answer 2. The id must be added to the parent's
    // children and the message to the store, or the branch would have either no link or no
    // content.
    session->messageStore.at(2)->child.insertBranchId(99);
    session->messageStore[99] = makeMessage(99, 2, MessageRole::user, "Another try");
    // The branch already exists here, yet the bar is still hidden: only a refresh of its own part
    // may reveal it.
    ASSERT_TRUE(view.operationBar().isHidden());
    // Bits are combined with a bitwise or, so one commit can ask for two refreshes at once.
    // Neither of these two covers the text or the bar, though both have changed by now.
    commitUpdate(3, MessageUpdateType::hint | MessageUpdateType::retry);
    EXPECT_EQ(view.requestFragmentView().text(), "Question 2") << "hint and retry leave the prompt alone";
    EXPECT_TRUE(view.operationBar().isHidden()) << "and the bar";
    commitUpdate(3, MessageUpdateType::content);
    EXPECT_EQ(view.requestFragmentView().text(), "Question 2, asked again");
    EXPECT_TRUE(view.operationBar().isHidden()) << "the prompt leaves the bar alone";
    commitUpdate(3, MessageUpdateType::children);
    EXPECT_FALSE(view.operationBar().isHidden()) << "the bar shows the branches";
    EXPECT_FALSE(session->messageStore.at(3)->clientStatus.userReconfigScope)
        << "the view clears the scope it used";
}

// Each bit of a message update gives the row its refresh scope, and the apply its animation and its
// following of the answer, as the table of bits says; a path refresh decides the animation and can
// scroll by itself; a menu that is up, or an edit, keeps the reader where they are.
TEST_F(Fixture, EachUpdateBitGivesItsScopeAnimationAndFollowing) {
    using T = MessageUpdateType;
    using Scope = Message::UserReloadScope;
    // Eight rounds give ids 1 to 16, so 16 is the last answer and 15 its prompt. The long texts
    // make the list taller than its view, without which there would be no bottom to follow.
    conversation(8, std::string(600, 'x'));
    show();
    // Animations now advance only when the test says so. That makes it possible to see that an
    // animated apply is still unfinished right after its commit.
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
    // The answer shown last: an answer's view leaves the scope alone, so it stays to be read.
    const auto answer = session->messageStore.at(16);
    struct Case {
        const char* name;
        // Zero means that the transaction carries no message update at all, only the path refresh.
        std::int64_t bits;
        std::optional<SessionPathRefreshType> refresh;
        // The raw value expected in the answer's scope. Zero still means that a scope was set,
        // only with no part in it, which differs from no scope at all.
        std::int64_t scope;
        bool animated;
        bool follows;
        // Both hooks default to doing nothing, so table rows that need no special state can leave
        // them out.
        std::function<void()> before = [] {};
        std::function<void()> after = [] {};
    };
    // The returned closure outlives this call, so `on` has to be copied into it; captured by
    // reference it would dangle. The rest belongs to the test and outlives the table.
    const auto toMenu = [&](bool on) { return [&, on] { list->isContextMenuShowing = on; }; };
    const auto toEdit = [&](bool on) {
        // Copies `on` for the same reason. Editing is switched on by naming prompt 15, the one
        // just above the answer that grows, and off by emptying the optional.
        return [&, on] {
            session->editingInfo =
                on ? std::optional(Session::EditingInfo{session->messageStore.at(15)}) : std::nullopt;
        };
    };
    // Without a path refresh, the hint, retry and children bits animate and the rest apply at
    // once. Following is separate: content and 0x2 give the same scope, but only content follows
    // the answer. The refresh can overrule the bits, so a hint that animates alone does not
    // animate inside the quiet refresh.
    const Case cases[] = {
        {"content", T::content, std::nullopt, Scope::prompt, false, true},
        {"0x2", T::prompt, std::nullopt, Scope::prompt, false, false},
        {"files", T::feedback, std::nullopt, Scope::operationBar, false, false},
        {"hint", T::hint, std::nullopt, Scope::hint, true, false},
        {"retry", T::retry, std::nullopt, Scope::retry, true, false},
        {"hint and retry", T::hint | T::retry, std::nullopt, Scope::hint | Scope::retry, true, false},
        {"latest round", T::children, std::nullopt, Scope::operationBar, true, false},
        {"mermaid", T::mermaid, std::nullopt, 0, false, false},
        {"status", T::shareSelection, std::nullopt, 0, false, false},
        {"fold", T::fold, std::nullopt, 0, false, false},
        {"carousel", T::carousel, std::nullopt, 0, false, false},
        {"content under a menu", T::content, std::nullopt, Scope::prompt, false, false, toMenu(true),
         toMenu(false)},
        {"content while editing", T::content, std::nullopt, Scope::prompt, false, false, toEdit(true),
         toEdit(false)},
        {"hint in a quiet path refresh", T::hint, SessionPathRefreshType::normal(false, true, false),
         Scope::hint, false, false},
        {"a full reload that scrolls", 0, SessionPathRefreshType::reload(false, true), 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // At the bottom, the answer about to grow.
        list->scrollToBottom(false, MessageListView::ScrollToBottomReason::transaction);
        // The layout has to settle first, so that the distance below is measured against real row
        // heights.
        list->layoutIfNeeded();
        ASSERT_LE(list->distanceToBottom(), 1);
        // The scope of the previous case is still on the message. Cleared here, it cannot pass for
        // the result of this one.
        answer->clientStatus.userReconfigScope.reset();
        // Each case makes the answer taller, so a list that stays where it was ends more than a
        // point from the bottom and can be told from one that followed.
        answer->fragments[0].response()->content += std::string(300, 'y');
        c.before();
        bool done = false;
        auto t = SessionTransactionModifier::make(session);
        if (c.bits) t->updateMessage(answer, {c.bits});
        if (c.refresh) t->reloadPath(session->resolveCurrentPath(), *c.refresh);
        t->hasModified = true;
        // Set before the commit, because an apply without animation completes inside the commit
        // itself.
        t->_onCompletion = [&] { done = true; };
        session->commit(t);
        // Read before the clock moves: true already for a case that is not animated, still false
        // for one that is.
        EXPECT_EQ(done, !c.animated) << "an animated apply ends with its animation";
        // By 0.35 seconds on the clock an animated apply must have ended too, so both kinds agree
        // from here on.
        UIKit::UIAnimationClock::advance(0.35);
        EXPECT_TRUE(done);
        // The menu or edit state stays on through the whole apply and is undone before the next
        // case starts.
        c.after();
        list->layoutIfNeeded();
        // The full reload names no message, so there is no scope to expect; only its scrolling is
        // checked.
        if (c.bits) {
            ASSERT_TRUE(answer->clientStatus.userReconfigScope);
            EXPECT_EQ(answer->clientStatus.userReconfigScope->rawValue, c.scope);
        }
        // At most one point from the end counts as being at the bottom, which leaves room for
        // rounding. The real distance is printed on failure.
        EXPECT_EQ(list->distanceToBottom() <= 1, c.follows) << list->distanceToBottom();
    }
}

// A prompt shows its first request alone; a row whose message has none shows no text at all, not
// the text it showed before.
TEST_F(Fixture, APromptShowsItsFirstRequestAndNothingWithoutOne) {
    conversation(2);
    show();
    auto prompt = std::dynamic_pointer_cast<UserMessageCell>(cellOf(3));
    ASSERT_TRUE(prompt);
    auto message = session->messageStore.at(3);
    // Appended after the first request, so the text that is shown must come from the front of the
    // fragments and not from the latest one or from all of them joined.
    message->fragments.emplace_back(std::make_shared<Message::RequestFragment>(31, "A second request"));
    commitUpdate(3, MessageUpdateType::content);
    EXPECT_EQ(prompt->innerView().requestFragmentView().text(), "Question 2");
    // With no fragment left to read, the refresh still has to write to the label, or the old
    // question would stay on screen.
    message->fragments.clear();
    commitUpdate(3, MessageUpdateType::content);
    EXPECT_EQ(prompt->innerView().requestFragmentView().text(), "");
    EXPECT_FALSE(prompt->innerView().bubbleHidden()) << "without files the bubble stays";
}

// Rows of both roles are at most 768 points wide and centred in a wider list.
TEST_F(Fixture, RowsOfBothRolesAreAtMost768WideAndCentred) {
    conversation(1);
    for (const double width : {393.0, 1000.0}) {
        show({0, 0, width, 700});
        // At 393 points the row fills the list. At 1000 it is capped at 768 and its middle is at
        // 500, so it runs from 116 to 884.
        const double expected = std::min(width, 768.0);
        for (const MessageId id : {1, 2}) {
            const auto cell = cellOf(id);
            ASSERT_TRUE(cell) << id;
            // Checks the size the cell asks for; the frame below checks where its content was
            // really placed. Either could be right while the other is wrong.
            EXPECT_NEAR(cell->sizeThatFits({width, 0}).width, expected, 0.5) << id << " at " << width;
            // Reads the first subview of the content view, so this relies on the row's content
            // being added there before anything else.
            const auto& content = *cell->contentView().subviews().front();
            const auto frame = content.convertRectTo(content.bounds(), list.get());
            EXPECT_NEAR(frame.width(), expected, 0.5) << id << " at " << width;
            EXPECT_NEAR(frame.midX(), width / 2, 0.5) << id << " at " << width;
        }
    }
}

TEST_F(Fixture, AContentUpdateFollowsToTheBottomOnlyFromTheBottom) {
    conversation(8, std::string(600, 'x'));
    show();
    // The content must be taller than 700 points, or there would be nothing to scroll and the list
    // would count as at the bottom whatever it did.
    ASSERT_GT(list->contentSize().height, 700);
    EXPECT_LE(list->distanceToBottom(), 1);
    // A reference to the stored string, so each append below changes the message itself. It must
    // not be used after the fragment is replaced.
    auto& last = session->messageStore.at(16)->fragments[0].response()->content;
    last += std::string(600, 'y');
    commitUpdate(16, MessageUpdateType::content);
    EXPECT_LE(list->distanceToBottom(), 1) << "the reader at the bottom follows the answer";
    // Names the base class's version, so whatever the message list itself does for an offset
    // change is bypassed.
    list->UIKit::UITableView::setContentOffset({0, list->contentOffset().y - 5});
    const auto held = list->contentOffset().y;
    last += std::string(600, 'z');
    commitUpdate(16, MessageUpdateType::content);
    // Compared exactly: even a small correction of the offset would be a jump under someone who is
    // reading.
    EXPECT_EQ(list->contentOffset().y, held) << "5 points up, the reader is not pulled back";
}

// A reader at the bottom who has not scrolled follows the answer's next content though an update that
// does not follow (a diagram's display) made the answer taller meanwhile.
TEST_F(Fixture, AReaderAtTheBottomFollowsTheNextContentThoughADiagramUpdateGrewTheAnswer) {
    conversation(8, std::string(600, 'x'));
    show();
    ASSERT_LE(list->distanceToBottom(), 1);
    auto& last = session->messageStore.at(16)->fragments[0].response()->content;
    last += std::string(600, 'm');
    // The answer grows just as it would from content, but this bit does not follow, so the offset
    // stays while the end moves away.
    commitUpdate(16, MessageUpdateType::mermaid);
    // Now the distance alone no longer says that the reader is at the bottom. The next content
    // update must still follow, because the gap came from growth and not from scrolling.
    ASSERT_GT(list->distanceToBottom(), 4) << "the diagram's update moved the end under the reader";
    last += std::string(600, 'y');
    commitUpdate(16, MessageUpdateType::content);
    EXPECT_LE(list->distanceToBottom(), 1) << "the reader who did not scroll follows the answer";
}

// The end of an answer and a new prompt both rebuild the rows; the rows' heights are measured
// again and the list ends at its true bottom, not where the estimates put it.
TEST_F(Fixture, APathReloadThatScrollsEndsAtTheBottom) {
    const auto fullReload = SessionPathRefreshType::reload(true, true);
    const auto byDifferences = SessionPathRefreshType::normal(false, true, true);
    // The same result is required on both ways to the new rows, a full reload and an update by
    // differences.
    for (const auto& refresh : {fullReload, byDifferences}) {
        conversation(6, std::string(900, 'x'));
        show();
        ASSERT_LE(list->distanceToBottom(), 1);
        // One more round, as a sent prompt adds it.
        session->messageStore.at(12)->child.insertBranchId(13);
        session->messageStore[13] = makeMessage(13, 12, MessageRole::user, "Question 7", {14});
        session->messageStore[14] = makeMessage(14, 13, MessageRole::assistant, std::string(900, 'y'));
        auto t = SessionTransactionModifier::make(session);
        t->reloadPath(session->resolveCurrentPath(), refresh);
        t->hasModified = true;
        session->commit(t);
        // Runs the work still queued on the main actor, so that the position is judged after any
        // later turn has had its say.
        Concurrency::MainActor::drain();
        EXPECT_EQ(list->displayedMessages().size(), 14u);
        EXPECT_LE(list->distanceToBottom(), 1);
        // Taken from the row count, not from the message count, because the notice row shifts the
        // index.
        const auto last = list->rectForRowAt({0, list->numberOfRowsInSection(0) - 1});
        EXPECT_GT(last.height(), 100) << "the last row is measured, not estimated";
        list.reset();
        // The session is used again in the next round. Without this, messages 13 and 14 would
        // still be in the store when the six rounds are built anew.
        session->messageStore.clear();
    }
}

TEST_F(Fixture, ReplacingAMessageObjectMakesANewRowAndBranchSwitchKeepsTheChooser) {
    conversation(1);
    // A second answer to the same prompt: two branches.
    session->messageStore[3] = makeMessage(3, 1, MessageRole::assistant, "Another answer.");
    // Lists both answers as children of prompt 1. The later one, 3, is the branch on show, so the
    // chooser reads 2/2 and can only go left.
    session->messageStore.at(1)->child = MessageChild(std::vector<MessageId>{2, 3});
    show();
    const auto old = session->messageStore.at(3);
    auto chooserCell = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(3));
    ASSERT_TRUE(chooserCell);
    // Belongs to the cell of answer 3, which the pointer above keeps alive even after the switch
    // takes that answer off the list.
    auto& chooser = chooserCell->innerView().operationBar().branchView();
    EXPECT_EQ(chooser.label().text(), "2/2");
    EXPECT_TRUE(chooser.leftEnable());
    EXPECT_FALSE(chooser.rightEnable());
    // The argument is a step from the current branch, not an index: from 2/2 a step of 1 has
    // nowhere to go, and -1 leads to 1/2.
    chooser.switchBranch(1);
    EXPECT_EQ(list->displayedMessages().back()->id, 3) << "stepping past the last branch does nothing";
    chooser.switchBranch(-1);
    EXPECT_EQ(list->displayedMessages().back()->id, 2);
    // Answer 2 has a row of its own, so its cell is fetched anew; the chooser held above still
    // belongs to answer 3.
    auto shown = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(2));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->innerView().operationBar().branchView().label().text(), "1/2");

    // Has the id of the answer on show but is another object. The list has to notice the change by
    // object, since the ids are equal.
    auto replacement = makeMessage(2, 1, MessageRole::assistant, "A replaced answer.");
    session->messageStore[2] = replacement;
    auto t = SessionTransactionModifier::make(session);
    t->reloadPath(session->resolveCurrentPath(), SessionPathRefreshType::normal(false, true, false));
    t->hasModified = true;
    session->commit(t);
    // Compares pointers, so a list that kept the old object under the same id would fail here.
    EXPECT_EQ(list->displayedMessages().back(), replacement);
    EXPECT_TRUE(list->indexPath(replacement));
    EXPECT_NE(old, replacement);
}

TEST_F(Fixture, ATransactionDuringAnApplyWaitsItsTurnAndATargetOffsetWins) {
    conversation(8, std::string(600, 'x'));
    show();
    // A log of events: 1 when the first transaction starts to apply, 0 once the nested commit has
    // returned, 2 when the second starts.
    std::vector<int> order;
    auto hook = std::make_shared<SessionUpdateHook>();
    bool nested = false;
    // Tells the transactions apart by the target offset, which only the second one has.
    hook->preUpdate = [&](SessionTransactionModifier& t) { order.push_back(t.targetOffset ? 2 : 1); };
    // Runs while the first is being applied: the second is committed then.
    hook->onMessageCountChange = [&](int) {
        // The hook may run again for the second transaction; without this flag it could commit
        // another one from inside each apply.
        if (nested) return;
        nested = true;
        auto second = SessionTransactionModifier::make(session);
        // A content update of the last answer would normally follow to the bottom, so this
        // transaction sets the target offset against a real pull the other way.
        second->updateMessage(session->messageStore.at(16), {MessageUpdateType::content});
        second->targetOffset = 120;
        second->hasModified = true;
        session->commit(second);
        order.push_back(0);
    };
    list->sessionTransactionHook.insert(hook);
    auto first = SessionTransactionModifier::make(session);
    first->reloadPath(session->currentPath, SessionPathRefreshType::normal(false, true, true));
    first->hasModified = true;
    session->commit(first);
    // If the nested commit had been applied on the spot, 2 would stand before 0. Its absence also
    // shows that the second has not started when the first commit returns.
    EXPECT_EQ(order, (std::vector<int>{1, 0})) << "the second waits for a later turn";
    EXPECT_LE(list->distanceToBottom(), 1) << "the first scrolled to the bottom";
    // Lets the main actor work until the second transaction has begun, with a limit of two seconds
    // so that a lost transaction fails the check below instead of hanging the test.
    Concurrency::MainActor::runUntil([&] { return order.size() == 3; }, std::chrono::seconds(2));
    EXPECT_EQ(order, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(list->contentOffset().y, 120) << "the target offset holds, no scroll to the bottom";
    EXPECT_FALSE(list->lockOffset());
}

TEST_F(Fixture, ABackToBottomPauseDuringAStreamAlwaysResumes) {
    conversation(8, std::string(600, 'x'));
    show();
    model->hasStoppableStream = true;
    // Goes to the top, so that the button has a distance to animate over.
    list->UIKit::UITableView::setContentOffset({0, 0});
    list->scrollToBottom(true, MessageListView::ScrollToBottomReason::backToBottomButton);
    EXPECT_EQ(model->pauses, 1);
    // The scroll animation's end never comes (the reader takes over the list).
    Concurrency::MainActor::advanceTime(std::chrono::milliseconds(600));
    EXPECT_EQ(model->resumes, 1);
    model->hasStoppableStream = false;
    list->scrollToBottom(true, MessageListView::ScrollToBottomReason::backToBottomButton);
    // The counter keeps its total, so 1 here means that the second press added no pause.
    EXPECT_EQ(model->pauses, 1) << "without a stream it scrolls at once";
}

TEST_F(Fixture, OperationBarsFollowTheMessageStatus) {
    conversation(2);
    show();
    using Action = AgentMessageInterruptedView::Action;
    struct Case {
        const char* name;
        MessageStatus status;
        // The service's own view of the message, apart from the status above. The two can
        // disagree, and several cases are told apart only by this field.
        ServerModels::MessageStatus quasi;
        bool signedIn;
        bool barShown, buttons, regenerate, share;
        // The interrupted bar's action, and whether it carries the interrupted text; none: hidden.
        std::optional<Action> interrupted;
    };
    using Q = ServerModels::MessageStatus;
    // The interrupted bar depends on the pair of statuses. With a message that is cut off, a
    // service still in progress gives resume, a stopped one gives continue, and a finished one
    // gives no bar at all. A stopped service gives continue even while the message itself still
    // counts as streaming.
    const Case cases[] = {
        {"streaming", MessageStatus::wip, Q::WIP, true, false, false, false, false, std::nullopt},
        {"finished", MessageStatus::finished, Q::FINISHED, true, true, true, true, true, std::nullopt},
        {"finished, signed out", MessageStatus::finished, Q::FINISHED, false, true, true, false, false,
         std::nullopt},
        {"filtered", MessageStatus::contentFilter, Q::FINISHED, true, true, false, false, false,
         std::nullopt},
        {"too long", MessageStatus::contextLengthExceeded, Q::FINISHED, true, true, true, false, true,
         std::nullopt},
        {"cut off, still running", MessageStatus::interrupted, Q::WIP, true, true, false, false, false,
         Action::resume},
        {"cut off, service done", MessageStatus::interrupted, Q::FINISHED, true, true, true, true, true,
         std::nullopt},
        {"cut off, service stopped", MessageStatus::interrupted, Q::INCOMPLETE, true, true, true, true, true,
         Action::continue_},
        {"streaming, service stopped", MessageStatus::wip, Q::INCOMPLETE, true, true, true, true, true,
         Action::continue_},
        {"incomplete", MessageStatus::incomplete, Q::INCOMPLETE, true, true, true, true, true,
         Action::continue_},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the commit, since the bar decides on its buttons when the row is configured
        // again.
        model->signedIn = c.signedIn;
        auto m = session->messageStore.at(4);
        m->status = c.status;
        m->quasiStatus = c.quasi;
        commitUpdate(4, MessageUpdateType::content);
        auto cell = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(4));
        ASSERT_TRUE(cell);
        auto& bar = cell->innerView().operationBar();
        EXPECT_EQ(!bar.isHidden(), c.barShown);
        // When the bar is hidden the state of its parts does not matter, so nothing inside it is
        // checked.
        if (!c.barShown) continue;
        EXPECT_EQ(!bar.buttonsGroup().isHidden(), c.buttons);
        if (c.buttons) {
            EXPECT_EQ(!bar.buttonsGroup().regenerateBtn().isHidden(), c.regenerate);
            EXPECT_EQ(!bar.buttonsGroup().shareBtn().isHidden(), c.share);
        }
        auto& interrupted = bar.interruptedView();
        EXPECT_EQ(!interrupted.isHidden(), c.interrupted.has_value());
        if (!c.interrupted) continue;
        // Stops here if there is no configuration, as the lines below dereference it.
        ASSERT_TRUE(interrupted.config());
        EXPECT_EQ(interrupted.config()->action, *c.interrupted);
        // Resume says why in the framed row; continue stands alone.
        if (*c.interrupted == Action::resume) {
            EXPECT_EQ(interrupted.config()->style.message,
                      Foundation::localizedString("agentInterruptedText"));
            EXPECT_FALSE(interrupted.horizontalContainer().isHidden());
            EXPECT_EQ(interrupted.hMessageLabel().text(),
                      Foundation::localizedString("agentInterruptedText"));
        } else {
            EXPECT_FALSE(interrupted.config()->style.message);
            EXPECT_FALSE(interrupted.standaloneActionButton().isHidden());
        }
    }
    // An older answer, with a reply after it and no branches, shows no bar.
    auto older = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(2));
    ASSERT_TRUE(older);
    EXPECT_TRUE(older->innerView().operationBar().isHidden());
}

// Each menu's entries in order, each with its title and its own image (the asset's shape: every
// image is tinted alike, so the alpha of its pixels tells the assets apart).
TEST_F(Fixture, ContextMenusOfferTheirEntriesByState) {
    conversation(1);
    show();
    using Entry = std::pair<std::string, std::vector<double>>;
    // Lists the alpha of the pixels row by row. A missing image gives an empty list, which equals
    // no real asset but would equal another missing image.
    const auto shape = [](const std::shared_ptr<const UIKit::UIImage>& image) {
        std::vector<double> alpha;
        if (!image) return alpha;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x) alpha.push_back(image->pixelColor(x, y).alpha);
        return alpha;
    };
    // A menu that was not built gives an empty list, so a comparison with expected entries fails
    // cleanly instead of dereferencing null.
    const auto entries = [&](const std::shared_ptr<UIKit::UIMenu>& menu) {
        std::vector<Entry> found;
        if (!menu) return found;
        for (const auto& e : menu->children) found.emplace_back(e->title, shape(e->image));
        return found;
    };
    const auto expected = [&](std::vector<std::pair<const char*, const char*>> rows) {
        std::vector<Entry> out;
        for (const auto& [key, asset] : rows) {
            const auto image = UIKit::UIImage::named(asset);
            // Needed because two missing images would have equal, empty shapes: without this check
            // a wrong asset name could match an entry that has no image.
            EXPECT_TRUE(image) << asset;
            out.emplace_back(Foundation::localizedString(key), shape(image));
        }
        return out;
    };
    // Liked and like share a title, as do disliked and dislike, so only the shape of the image
    // tells those states apart.
    const std::pair<const char*, const char*> copy{"messagePressCopy", "chat/message/copyAction"},
        select{"messageSelectText", "chat/message/selectTextAction"},
        regenerate{"messagePressRegenerate", "chat/message/regenerateAction"},
        like{"messagePressLike", "chat/message/likeAction"},
        liked{"messagePressLike", "chat/message/likeActionFilled"},
        dislike{"messagePressDislike", "chat/message/dislikeAction"},
        disliked{"messagePressDislike", "chat/message/dislikeActionFilled"},
        share{"share", "chat/message/shareAction"}, edit{"messagePressEdit", "chat/message/editAction"};
    // Guards the comparisons below: if the outlined and the filled image had the same alpha, the
    // feedback cases would prove nothing.
    EXPECT_NE(shape(UIKit::UIImage::named(like.second)), shape(UIKit::UIImage::named(liked.second)));

    auto answer = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(2));
    auto prompt = std::dynamic_pointer_cast<UserMessageCell>(cellOf(1));
    ASSERT_TRUE(answer && prompt);
    const auto message = session->messageStore.at(2);
    EXPECT_EQ(entries(answer->buildMenu()), expected({copy, select, regenerate, like, dislike, share}));
    // Changed on the message without a commit: the menu is built afresh on each call and reads the
    // state of that moment.
    message->feedback = AppModels::Message::Feedback::good;
    EXPECT_EQ(entries(answer->buildMenu()), expected({copy, select, regenerate, liked, dislike, share}));
    message->feedback = AppModels::Message::Feedback::bad;
    EXPECT_EQ(entries(answer->buildMenu()), expected({copy, select, regenerate, like, disliked, share}));
    message->feedback = std::nullopt;
    model->signedIn = false;
    EXPECT_EQ(entries(answer->buildMenu()), expected({copy, select, share})) << "signed out";
    // Comes on top of being signed out, so share, the last entry that state allowed beyond copy
    // and select, goes as well.
    model->muteInfo = MuteInfo{};
    EXPECT_EQ(entries(answer->buildMenu()), expected({copy, select})) << "muted: no share";
    model->muteInfo = std::nullopt;
    EXPECT_EQ(entries(prompt->buildMenu()), expected({copy, select})) << "signed out: no edit";
    model->signedIn = true;
    EXPECT_EQ(entries(prompt->buildMenu()), expected({copy, select, edit}));
    session->messageStore.at(2)->status = MessageStatus::contentFilter;
    EXPECT_FALSE(answer->buildMenu()) << "a filtered answer has no menu";
    // Put back at once, or the edit check below would find no menu for a reason of its own.
    session->messageStore.at(2)->status = MessageStatus::finished;
    model->startEditing(session->messageStore.at(1), MessageCellDelegate::Position::menu);
    EXPECT_EQ(entries(prompt->buildMenu()), expected({copy})) << "the prompt being edited offers only copy";
    EXPECT_FALSE(answer->canShowContextMenu()) << "answers offer no menu while a prompt is edited";
    model->exitEditing(nullptr, MessageListViewModel::ExitEditingReason::cancelButton);
    // Copy puts the plain answer text on the pasteboard.
    auto menu = answer->buildMenu();
    // Copy stands first in each of the lists above, so the front child is the action to run. The
    // cast is unchecked and relies on that child being an action and not a nested menu.
    std::static_pointer_cast<UIKit::UIAction>(menu->children.front())->perform();
    EXPECT_EQ(UIKit::UIPasteboard::general().string(), "An answer.");
}

// Edit mode of the second prompt: what every row shows and takes, and the fade there and back.
TEST_F(Fixture, EditModeKeepsTheEditedPromptBrightAndFadesEveryOtherRowOverAFifthOfASecond) {
    conversation(2);
    show();
    UIKit::UIWindow window({0, 0, 393, 700});
    window.setHidden(false);
    window.addSubview(list);
    list->layoutIfNeeded();
    auto first = std::dynamic_pointer_cast<UserMessageCell>(cellOf(1));
    auto edited = std::dynamic_pointer_cast<UserMessageCell>(cellOf(3));
    // An initializer list, not a vector: it has no index operator, which is why the first answer
    // is reached through `begin()` further down.
    auto answers = {std::dynamic_pointer_cast<AgentMessageCell>(cellOf(2)),
                    std::dynamic_pointer_cast<AgentMessageCell>(cellOf(4))};
    ASSERT_TRUE(first && edited);
    for (const auto& a : answers) ASSERT_TRUE(a);
    // Gathers the parts around the bubble. In the edited row these are dimmed one by one, while
    // the bubble and the row itself stay bright.
    const auto parts = [](UserMessageCell& cell) {
        auto& v = cell.innerView();
        return std::vector<UIKit::UIView*>{&v.fileView(), &v.unpreviewableFileView(), &v.retryView(),
                                           &v.retryHintWrapper(), &v.operationBar()};
    };
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
    model->startEditing(session->messageStore.at(3), MessageCellDelegate::Position::menu);

    EXPECT_TRUE(edited->isBeingEdited());
    // `alpha()` gives the target value, which is set as soon as the edit starts. What is on screen
    // during the fade is read through the presentation state below.
    EXPECT_EQ(edited->contentView().alpha(), 1);
    EXPECT_TRUE(edited->contentView().isUserInteractionEnabled());
    for (auto* part : parts(*edited)) {
        EXPECT_EQ(part->alpha(), 0.1) << part->className();
        EXPECT_FALSE(part->isUserInteractionEnabled()) << part->className();
    }
    EXPECT_EQ(edited->innerView().bubbleView().alpha(), 1);
    EXPECT_TRUE(edited->innerView().bubbleView().isUserInteractionEnabled()) << "its bubble stays active";
    EXPECT_TRUE(edited->canShowContextMenu());
    EXPECT_FALSE(first->isBeingEdited());
    // Other rows are dimmed as a whole. Alpha multiplies down the view tree, so dimming their
    // parts as well would show them at 0.1 × 0.1 = 0.01.
    EXPECT_EQ(first->contentView().alpha(), 0.1);
    EXPECT_FALSE(first->contentView().isUserInteractionEnabled());
    EXPECT_FALSE(first->canShowContextMenu());
    for (auto* part : parts(*first))
        EXPECT_EQ(part->alpha(), 1) << "the dimmed row's own parts are left alone";
    for (const auto& a : answers) {
        EXPECT_EQ(a->contentView().alpha(), 0.1);
        EXPECT_FALSE(a->contentView().isUserInteractionEnabled());
        EXPECT_FALSE(a->canShowContextMenu());
    }
    // Both prompts carry the gesture, the edited one included, and both know the id being edited;
    // each compares it with its own to tell which it is.
    for (const auto& cell : {first, edited}) {
        ASSERT_TRUE(cell->exitEditGesture());
        EXPECT_EQ(cell->editingMessageID(), std::optional<MessageId>(3));
    }

    // The way there takes 0.2 s on the clock.
    UIKit::UIAnimationClock::advance(0.1);
    for (UIKit::UIView* v : {&first->contentView(), &(*answers.begin())->contentView()}) {
        const auto shown = UIKit::presentationState(*v).alpha;
        EXPECT_GT(shown, 0.1 + 1e-6);
        EXPECT_LT(shown, 1 - 1e-6);
    }
    // The tiny extra carries the clock past the end of the fade, so rounding in the sum of the two
    // steps cannot leave it just short.
    UIKit::UIAnimationClock::advance(0.1 + 1e-6);
    EXPECT_NEAR(UIKit::presentationState(first->contentView()).alpha, 0.1, 1e-9);
    EXPECT_NEAR(UIKit::presentationState((*answers.begin())->contentView()).alpha, 0.1, 1e-9);

    // A tap on a row leaves edit mode, and everything comes back over 0.2 s.
    edited->exitEdit();
    EXPECT_FALSE(model->editingInfo());
    for (const auto& cell : {first, edited}) {
        EXPECT_EQ(cell->contentView().alpha(), 1);
        EXPECT_TRUE(cell->contentView().isUserInteractionEnabled());
        EXPECT_FALSE(cell->exitEditGesture());
        EXPECT_FALSE(cell->isBeingEdited());
        for (auto* part : parts(*cell)) {
            EXPECT_EQ(part->alpha(), 1) << part->className();
            EXPECT_TRUE(part->isUserInteractionEnabled()) << part->className();
        }
    }
    // The answers were switched off as whole rows, so they must take touches again at once, before
    // the fade back has finished.
    for (const auto& a : answers) EXPECT_TRUE(a->contentView().isUserInteractionEnabled());
    UIKit::UIAnimationClock::advance(0.1);
    EXPECT_LT(UIKit::presentationState(first->contentView()).alpha, 1 - 1e-6);
    UIKit::UIAnimationClock::advance(0.1 + 1e-6);
    EXPECT_NEAR(UIKit::presentationState(first->contentView()).alpha, 1, 1e-9);
    EXPECT_NEAR(UIKit::presentationState((*answers.begin())->contentView()).alpha, 1, 1e-9);
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
    // The window is local to this test while the list belongs to the fixture, so the list is taken
    // out before the window goes away.
    list->removeFromSuperview();
}

// Rows follow the edit mode of the conversation on the page, also after it changed; a reused row
// learns the edit state before it is configured again.
TEST_F(Fixture, RowsFollowTheEditModeOfTheConversationShownAndReusedRowsReplayIt) {
    conversation(1);
    show();
    // These cells are made by hand, outside the table's own rows, with the list as their delegate.
    // The answer is never configured, so its edit state can only reach it through the delegate.
    auto answer = std::make_shared<AgentMessageCell>();
    answer->setDelegate(list);
    auto prompt = std::make_shared<UserMessageCell>();
    prompt->setDelegate(list);
    prompt->configure(session->messageStore.at(1));
    auto other =
        std::make_shared<Session>("s2", "", SessionType::normal, std::nullopt, SessionTitleType::system);
    // The other conversation holds the same messages, so only the change of session, not of
    // content, can explain what the rows do next.
    other->messageStore = session->messageStore;
    // Comes after the cells got their delegate: they must follow the session the model has now and
    // not the one they started with.
    model->setCurrentSession(other);
    model->startEditing(other->messageStore.at(1), MessageCellDelegate::Position::menu);
    EXPECT_TRUE(answer->isEditingMessage()) << "the answer row follows the conversation now shown";
    EXPECT_EQ(answer->contentView().alpha(), 0.1);
    EXPECT_TRUE(prompt->isBeingEdited());

    // Forgets the edit state, so a cell taken up for another message does not begin with the old
    // one.
    prompt->prepareForReuse();
    EXPECT_FALSE(prompt->editingMessageID());
    // Setting the delegate hands over the edit in progress. It comes before the configuration,
    // which then already knows whether its message is the edited one.
    prompt->setDelegate(list);
    EXPECT_EQ(prompt->editingMessageID(), std::optional<MessageId>(1)) << "replayed on the delegate";
    prompt->configure(session->messageStore.at(1));
    EXPECT_TRUE(prompt->isBeingEdited());
    model->exitEditing(nullptr, MessageListViewModel::ExitEditingReason::cancelButton);
    EXPECT_FALSE(answer->isEditingMessage());
    EXPECT_EQ(answer->contentView().alpha(), 1);
    EXPECT_FALSE(prompt->editingMessageID());
}

TEST_F(Fixture, TheInterruptedViewRebuildsOnlyOnChange) {
    // The view stands alone here, with a coordinator but no list, so each layout request can be
    // traced to a call of `configure`.
    auto vm = std::make_shared<BaseMessageOperationBar::Coordinator>();
    AgentMessageInterruptedView view(vm);
    using V = AgentMessageInterruptedView;
    view.configure(V::Config{V::Style::withMessage("Cut off."), V::Action::continue_});
    EXPECT_FALSE(view.standaloneActionButton().isHidden()) << "a continue never shows the row";
    EXPECT_TRUE(view.horizontalContainer().isHidden());
    view.setFrame({0, 0, 360, 80});
    view.layoutIfNeeded();
    // The view must be clean at this point, since a pending layout is the sign used below that
    // something was rebuilt.
    ASSERT_FALSE(view.needsLayout());
    // Written differently but counts as the same: a continue drops its message, so with text or
    // without it the configuration ends up equal and nothing is rebuilt.
    view.configure(V::Config{V::Style::normal(), V::Action::continue_});
    EXPECT_FALSE(view.needsLayout()) << "the same config again rebuilds nothing";
    view.configure(V::Config{V::Style::withMessage("Cut off."), V::Action::resume});
    EXPECT_TRUE(view.needsLayout()) << "a new one is laid out again";
    EXPECT_FALSE(view.horizontalContainer().isHidden());
    view.configure(std::nullopt);
    EXPECT_TRUE(view.isHidden());
}

TEST_F(Fixture, TheNegativeFeedbackCommentIsSent) {
    conversation(1);
    show();
    // Calls the list directly, without the feedback page, and then reads the request that the
    // model recorded.
    list->submitNegativeFeedback(session->messageStore.at(2), AppModels::Request::Feedback::Tag::fake,
                                 "Wrong year.");
    ASSERT_EQ(model->negative.size(), 1u);
    EXPECT_EQ(model->negative[0].second, "Wrong year.") << "the comment goes out as the description";
}

TEST_F(Fixture, SnapshotsInLightAndDark) {
    conversation(1, "Water boils at **100 °C** at sea level.\n\n- lower higher up\n- higher under pressure");
    auto prompt = session->messageStore.at(1);
    std::vector<std::shared_ptr<Message::File>> files{std::make_shared<Message::File>("f1", "report.pdf"),
                                                      std::make_shared<Message::File>("f2", "notes.txt")};
    // Sent files are parsed: their tiles show the kind and size.
    for (const auto& file : files) {
        // Set before the message is built and shown, so the tiles are drawn in their finished
        // state from the first configuration on.
        file->status = Message::File::Status(Message::File::Status::Case::success);
        file->fileSize = 48'000;
    }
    // The message is built again because the files go in through the constructor. It keeps the old
    // fragments and children; without the children the link from prompt 1 to answer 2 would be
    // lost.
    session->messageStore[1] = std::make_shared<Message>(
        1, rootMessageId, "DEFAULT", MessageRole::user, files, false, prompt->fragments,
        MessageStatus::finished, ServerModels::MessageStatus::FINISHED, prompt->child);
    session->messageStore[3] = makeMessage(3, 2, MessageRole::user, "And on a mountain?", {4});
    // Links the second round to the first. The new prompt names 2 as its parent, but the parent
    // needs the child's id too.
    session->messageStore.at(2)->child = MessageChild(std::vector<MessageId>{3});
    session->messageStore[4] =
        makeMessage(4, 3, MessageRole::assistant, "It boils at about 70 °C on the summit");
    // Cut off while the service is still at work: the pair that puts the resume row under the last
    // answer.
    session->messageStore.at(4)->status = MessageStatus::interrupted;
    session->messageStore.at(4)->quasiStatus = ServerModels::MessageStatus::WIP;
    const auto folder = snapshotFolder();
    inLightAndDark([&](const std::string& suffix) {
        // Shown anew for each appearance, so the rows take their colours under the one being
        // pictured.
        show({0, 0, 393, 900});
        auto t = SessionTransactionModifier::make(session);
        t->reloadPath({1, 2, 3, 4}, SessionPathRefreshType::reload(false, false));
        t->hasModified = true;
        session->commit(t);
        list->layoutIfNeeded();
        const auto image = Render::Snapshot::ofView(*list);
        ASSERT_TRUE(image);
        // The picture is written for people to look at and is not compared with a stored one; the
        // checks that can fail are the pixel counts below.
        EXPECT_TRUE(Render::Snapshot::writePNG(*image, (folder / ("conversation" + suffix)).string()));
        const bool dark = suffix == "-dark.png";
        const ListPicture picture{*image, *list};
        expectPageColor(picture, dark, suffix);
        for (const MessageId id : {1, 2, 3, 4}) {
            const auto cell = cellOf(id);
            ASSERT_TRUE(cell) << id;
            EXPECT_GT(picture.marks(*cell), 150) << "row " << id << " shows its text " << suffix;
        }
        // This is the cell of the first row and hides the outer `prompt`, which is the message
        // from before the files were added.
        auto prompt = std::dynamic_pointer_cast<UserMessageCell>(cellOf(1));
        ASSERT_TRUE(prompt);
        EXPECT_GT(picture.marks(prompt->innerView().fileView()), 150) << "the file tiles " << suffix;
    });
}

// A finished latest answer with its bar, and a streaming one with its dots.
TEST_F(Fixture, SnapshotsOfFinishedAndStreamingAnswers) {
    const auto folder = snapshotFolder();
    inLightAndDark([&](const std::string& suffix) {
        for (const bool streaming : {false, true}) {
            session = std::make_shared<Session>("s1", "", SessionType::normal, std::nullopt,
                                                SessionTitleType::system);
            conversation(1, streaming ? "The first lines of an answer that is still"
                                      : "A finished answer, with **its bar** below.");
            // The state is set before the list is shown, so the very first configuration already
            // sees a streaming answer and no commit is needed.
            if (streaming) {
                auto answer = session->messageStore.at(2);
                answer->status = MessageStatus::wip;
                answer->quasiStatus = ServerModels::MessageStatus::WIP;
                answer->clientStatus.showLoading = true;
            }
            show({0, 0, 393, 420});
            const auto image = Render::Snapshot::ofView(*list);
            ASSERT_TRUE(image);
            EXPECT_TRUE(Render::Snapshot::writePNG(
                *image, (folder / ((streaming ? "streaming" : "finished") + suffix)).string()));
            const ListPicture picture{*image, *list};
            const std::string what = (streaming ? "streaming" : "finished") + suffix;
            expectPageColor(picture, suffix == "-dark.png", what);
            auto answer = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(2));
            ASSERT_TRUE(answer) << what;
            auto& inner = answer->innerView();
            EXPECT_GT(picture.marks(inner.fragmentsView()), 300) << "the answer's text " << what;
            if (streaming) {
                EXPECT_TRUE(inner.operationBar().isHidden()) << what;
                ASSERT_FALSE(inner.loadingView().isHidden()) << what;
                // The dots are a pale grey.
                EXPECT_GT(picture.marks(inner.loadingView(), 0.3), 20) << "the three dots " << what;
            } else {
                // Asserted, not just expected: counting pixels over a hidden view would say
                // nothing about the icons.
                ASSERT_FALSE(inner.operationBar().isHidden()) << what;
                EXPECT_GT(picture.marks(inner.operationBar()), 100) << "the bar's icons " << what;
            }
        }
    });
}

// The list measures rows through sizeThatFits: the same configured answer measured at a narrower
// width is taller, and as tall as before once the width is back.
TEST_F(Fixture, AnAnswerMeasuredAtANewWidthTakesTheHeightOfThatWidth) {
    conversation(1,
                 "An answer long enough to wrap onto more lines when the list is narrower than a "
                 "phone, so that its height depends on the width it is given to lay out in.");
    show({0, 0, 393, 700});
    auto cell = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(2));
    ASSERT_TRUE(cell);
    const auto wide = cell->sizeThatFits({393, 0}).height;
    const auto narrow = cell->sizeThatFits({200, 0}).height;
    EXPECT_GT(narrow, wide + 20) << "more lines at 200 points";
    // Equal to the first result, so measuring at 200 points must leave nothing behind, such as a
    // remembered width or height, that changes a later measurement.
    EXPECT_DOUBLE_EQ(cell->sizeThatFits({393, 0}).height, wide);
}

// What an answer's row shows while it has nothing to show yet, and once it ends: the dots only while
// the service still writes this very answer, the bar pulled up when there is no text above it, and
// tips meant for finished answers left out while it streams.
TEST_F(Fixture, AnAnswersDotsBarAndTipsFollowItsStatusThroughTheList) {
    using Q = ServerModels::MessageStatus;
    struct Case {
        const char* name;
        std::string text;
        bool hiddenTip;  // a tip that hides while the answer streams
        MessageStatus status;
        Q quasi;
        // Ids of the messages that come after the answer; even one is enough to turn the dots off
        // while everything else still says streaming.
        std::vector<MessageId> branches;
        bool dots, fragments, bar, tip;
        // Measured in the bubble's coordinates, so -6 puts the bar's top 6 points above the top of
        // the bubble.
        double barTop;  // the bar's top in the bubble, when shown
    };
    // The dots need three things at once: the message streaming, the service still writing and no
    // branch after it. The second, third and fourth cases each break some of these. The last two
    // share one tip and differ in status: while streaming it stays out and leaves the dots, and
    // once finished it makes the fragments visible.
    const Case cases[] = {
        {"streaming, nothing yet", "", false, MessageStatus::wip, Q::WIP, {}, true, false, false, false, 0},
        {"finished without text", "", false, MessageStatus::finished, Q::FINISHED, {}, false, false, true, false,
         -6},
        {"written no more by the service", "", false, MessageStatus::wip, Q::FINISHED, {}, false, false, true,
         false, -6},
        {"streaming with a branch after it", "", false, MessageStatus::wip, Q::WIP, {9}, false, false, false,
         false, 0},
        {"streaming, a tip for later", "", true, MessageStatus::wip, Q::WIP, {}, true, false, false, false, 0},
        {"finished, the tip shows", "", true, MessageStatus::finished, Q::FINISHED, {}, false, true, true, true,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session = std::make_shared<Session>("s1", "", SessionType::normal, std::nullopt, SessionTitleType::system);
        conversation(1, c.text);
        auto answer = session->messageStore.at(2);
        auto tip = std::make_shared<Message::TipFragment>(25, "A tip for the finished answer.");
        tip->hideOnWip = c.hiddenTip;
        tip->isGroupDelimeter = true;
        // Only the tip cases get the fragment, so in the others the answer has no text and no tip
        // to show.
        if (c.hiddenTip) answer->fragments.emplace_back(tip);
        show();
        answer->status = c.status;
        answer->quasiStatus = c.quasi;
        answer->child = MessageChild(c.branches);
        // Switched on in every case, the finished ones included, so when the dots stay away it is
        // the status or the branches that decide and not this flag.
        answer->clientStatus.showLoading = true;
        commitUpdate(2, MessageUpdateType::content);
        list->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<AgentMessageCell>(cellOf(2));
        ASSERT_TRUE(cell);
        auto& inner = cell->innerView();
        EXPECT_EQ(!inner.loadingView().isHidden(), c.dots);
        EXPECT_EQ(!inner.fragmentsView().isHidden(), c.fragments);
        // Looks for a tip view that is not hidden itself. Its container can still be hidden, which
        // is why the check below asks for both.
        const bool tipShown = std::ranges::any_of(inner.fragmentsView().views(), [](const auto& item) {
            return item.kind == AgentFragmentsView::ItemView::Kind::infoTip && !item.view->isHidden();
        });
        EXPECT_EQ(tipShown && !inner.fragmentsView().isHidden(), c.tip);
        ASSERT_EQ(!inner.operationBar().isHidden(), c.bar);
        // A hidden bar has no position worth checking.
        if (!c.bar) continue;
        // Converted into the bubble's coordinates, so the result does not depend on the row's
        // place in the list.
        const auto top = inner.operationBar().convertRectTo(inner.operationBar().bounds(), &inner.bubble()).minY();
        if (c.fragments)
            EXPECT_GT(top, 8) << "below the text, 8 points apart";
        else
            EXPECT_DOUBLE_EQ(top, c.barTop);
        list.reset();
    }
}

}  // namespace MessageListViewTests
