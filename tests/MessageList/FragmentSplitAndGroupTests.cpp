/*
 * Checks the way from a message's fragments to the views on screen. splitFragments cuts the list
 * into groups and single items, AgentGroupState picks what a group's title says, and
 * AgentGroupView and AgentFragmentsView turn both into views. The pure functions are tested with
 * tables of cases. The view tests change a message and update the same view again, so later steps
 * depend on earlier ones and the reuse of views is tested along the way. The last test covers the
 * repeating CarouselTask.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/CarouselTask.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentFragmentsView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupState.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/SplitFragments.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "tests/MessageList/FragmentTestSupport.hpp"

namespace FragmentSplitAndGroupTests {

using namespace FragmentTest;
using Status = Message::SearchStatus;
using OpenStatus = Message::ToolOpenFragment::Status;
using FindStatus = Message::ToolFindFragment::Status;

namespace {

// The split written out: "G[1,2]--" is a group of fragments 1 and 2 with isLastNonTipGroup and
// isLastGroup as '+' or '-'; "R3", "L3", "T3" a response, read link or tip standing alone.
std::string describe(const std::vector<SplitFragmentItem>& items) {
    // Items are joined with one space and an empty list gives an empty string, so a whole split
    // can be compared as one text. A group must hold at least one fragment, since its first one is
    // read for the id check.
    std::string text;
    for (const auto& item : items) {
        if (!text.empty()) text += ' ';
        if (const auto* group = item.group()) {
            text += "G[";
            for (std::size_t i = 0; i < group->fragments.size(); ++i) {
                if (i) text += ',';
                text += std::to_string(group->fragments[i].id());
            }
            text += "]";
            text += group->isLastNonTipGroup ? '+' : '-';
            text += group->isLastGroup ? '+' : '-';
            // A group is known by the id of its first fragment, which is also the key for folding.
            // The suffix makes a wrong id fail every table row it appears in, without a check of
            // its own.
            if (group->id != group->fragments.front().id()) text += "(bad id)";
        } else if (auto r = item.response()) {
            text += "R" + std::to_string(r->id);
        } else if (auto l = item.readLink()) {
            text += "L" + std::to_string(l->id);
        } else if (auto t = item.tip()) {
            text += "T" + std::to_string(t->id);
        }
    }
    return text;
}

// The number of responses is kept apart from the text because splitFragments returns it as a
// second value.
struct SplitCase {
    const char* name;
    std::vector<Fragment> fragments;
    const char* expected;
    int responses;
};

}  // namespace

TEST(FragmentSplit, ItemsAndGroupFlags) {
    // The first flag is '+' when no group or other item but tips follows, the second when nothing
    // follows at all. So a closing tip after group 3 gives "G[3]+- T4", and a response after the
    // group gives "--". A tip whose flag is true or absent stands alone, while one with false
    // joins the run around it. Responses and read links end a run.
    const SplitCase cases[] = {
        {"empty", {}, "", 0},
        {"group, response, tip without flag",
         {think(1), search(2, false, Status::finished), response(3), tip(4, std::nullopt)},
         "G[1,2]-- R3 T4",
         1},
        {"one trailing group",
         {think(1), search(2, true, Status::wip), toolOpen(3, OpenStatus::wip)},
         "G[1,2,3]++",
         0},
        {"trailing group followed by a closing tip",
         {think(1), response(2), search(3, false, Status::wip), tip(4, true)},
         "G[1]-- R2 G[3]+- T4",
         1},
        {"a tip that does not close joins the run",
         {think(1), tip(2, false), toolFind(3, FindStatus::wip)},
         "G[1,2,3]++",
         0},
        {"requests and unknown fragments join the run",
         {Fragment(std::make_shared<Message::RequestFragment>(1, "q")), Fragment(Fragment::Unknown{2}), response(3)},
         "G[1,2]-- R3",
         1},
        {"read links stand alone between groups",
         {think(1), readLink(2, Message::ReadLinkFragment::Status::wip), think(3), response(4), response(5)},
         "G[1]-- L2 G[3]-- R4 R5",
         2},
        {"the last group with a response after it keeps both flags off",
         {think(1), response(2)},
         "G[1]-- R2",
         1},
        {"tips only", {tip(1, std::nullopt), tip(2, true)}, "T1 T2", 0},
    };
    for (const auto& c : cases) {
        // The groups point into c.fragments, so the case has to outlive the items; binding c by
        // reference to the table ensures that.
        const auto [items, responses] = splitFragments(c.fragments);
        EXPECT_EQ(describe(items), c.expected) << c.name;
        EXPECT_EQ(responses, c.responses) << c.name;
    }
}

// Comparing the data pointers proves that a group is a view of the caller's vector and not a copy.
// The vector must therefore stay alive and must not be reallocated while the items are in use. The
// slice has two elements because it stops before the response.
TEST(FragmentSplit, GroupsAreSlicesOfTheInput) {
    const std::vector<Fragment> fragments{think(1), think(2), response(3)};
    const auto [items, responses] = splitFragments(fragments);
    ASSERT_EQ(items.size(), 2u);
    const auto* group = items[0].group();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->fragments.data(), fragments.data());
    EXPECT_EQ(group->fragments.size(), 2u);
}

// A group that is not trailing is over, whether or not the message streams. A trailing one is
// stopped once the message no longer streams. Otherwise its last fragment decides, and a finished
// tool, a tip or an empty group counts as thinking.
TEST(GroupState, FromTheMessageAndTheGroup) {
    struct Case {
        const char* name;
        std::vector<Fragment> fragments;
        bool streaming;
        bool trailing;
        AgentGroupState expected;
    };
    // In the case of a group something follows, the time is the sum over its thinking fragments,
    // 1.25 + 0.5 = 1.75. The search in between is still running but neither adds time nor changes
    // the state. With no thinking fragment the sum is 0.
    const Case cases[] = {
        {"thinking", {think(1)}, true, true, AgentGroupState::Thinking{"DEFAULT"}},
        {"empty trailing group", {}, true, true, AgentGroupState::Thinking{"DEFAULT"}},
        {"searching", {think(1), search(2, false, Status::wip)}, true, true, AgentGroupState::Searching{}},
        {"tool searching", {search(2, true, Status::wip)}, true, true, AgentGroupState::Searching{}},
        {"opening", {think(1), toolOpen(2, OpenStatus::wip)}, true, true, AgentGroupState::Opening{}},
        {"opened: thinking again", {think(1), toolOpen(2, OpenStatus::finished)}, true, true,
         AgentGroupState::Thinking{"DEFAULT"}},
        {"finding", {toolFind(1, FindStatus::wip)}, true, true, AgentGroupState::Finding{}},
        {"a tip after a running search: only the last fragment counts",
         {search(1, false, Status::wip), tip(2, false)}, true, true, AgentGroupState::Thinking{"DEFAULT"}},
        {"stopped during a search", {search(1, false, Status::wip)}, false, true, AgentGroupState::ThinkStop{}},
        {"a group something follows", {think(1, "a", 1.25), search(2, false, Status::wip), think(3, "b", 0.5)}, true,
         false, AgentGroupState::ThinkOver{1.75, "DEFAULT"}},
        {"no thinking time", {search(1, false, Status::finished)}, false, false, AgentGroupState::ThinkOver{0, "DEFAULT"}},
    };
    for (const auto& c : cases) {
        const auto message = answer(c.fragments, c.streaming);
        // The group passed in is the message's whole fragment list, so whether it is trailing
        // comes from the table and is not worked out from the message.
        EXPECT_EQ(AgentGroupState::make(*message, message->fragments, c.trailing), c.expected) << c.name;
    }
    // Any status but streaming stops the trailing group, and so does a quasi status that is not WIP.
    auto stopped = answer({think(1)}, true);
    // Only the quasi status changes here; the message was built as streaming, so this shows that
    // either of the two can stop the group.
    stopped->quasiStatus = ServerModels::MessageStatus::FINISHED;
    EXPECT_EQ(AgentGroupState::make(*stopped, stopped->fragments, true), AgentGroupState(AgentGroupState::ThinkStop{}));
}

TEST(GroupState, TitlesAndShimmer) {
    using S = AgentGroupState;
    EXPECT_EQ(S(S::Thinking{"x"}).title(), Foundation::localizedString("messageThinking"));
    EXPECT_EQ(S(S::ThinkStop{}).title(), Foundation::localizedString("messageThinkStopped"));
    EXPECT_EQ(S(S::Searching{}).title(), Foundation::localizedString("messageSearching"));
    EXPECT_EQ(S(S::Opening{}).title(), Foundation::localizedString("messageToolOpenWip"));
    EXPECT_EQ(S(S::Finding{}).title(), Foundation::localizedString("messageToolFindWip"));
    // The title shows whole seconds: 1.5 rounds to 2 and 2.6 to 3, which is why the two titles in
    // the next check must differ.
    EXPECT_EQ(S(S::ThinkOver{1.5, "x"}).title(), LocalizedFormat::messageThinkDuration(2));
    EXPECT_NE(S(S::ThinkOver{1.5, "x"}).title(), S(S::ThinkOver{2.6, "x"}).title());

    // Thinking and Searching shimmer. The other four states keep still, including Opening and
    // Finding, although their tools are in progress.
    EXPECT_TRUE(S(S::Thinking{"x"}).sweeps());
    EXPECT_TRUE(S(S::Searching{}).sweeps());
    for (const S& state : {S(S::ThinkStop{}), S(S::Opening{}), S(S::Finding{}), S(S::ThinkOver{3, "x"})})
        EXPECT_FALSE(state.sweeps()) << state.title();
}

TEST(GroupState, DisplayedSecondsAreClampedBeforeRounding) {
    // The time is brought into the range from 1 to 1'000'000'000 and then rounded, with halves
    // going up: 2.49 gives 2 and 2.5 gives 3. The order matters because converting infinity or
    // 1e300 to an integer is undefined in C++. NaN needs care as well, since its comparisons are
    // all false and a plain clamp would let it through; it has to end up as 1.
    const struct {
        double time;
        std::int64_t shown;
    } rows[] = {
        {0, 1},
        {0.4, 1},
        {1.5, 2},
        {2.49, 2},
        {2.5, 3},
        {-5, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1},
        {std::numeric_limits<double>::infinity(), 1'000'000'000},
        {1e300, 1'000'000'000},
    };
    for (const auto& row : rows) EXPECT_EQ(AgentGroupState::displaySeconds(row.time), row.shown) << row.time;
}

// Keeps one group view for the whole test and records what it asks for. The callback does not fold
// anything, so a test must change the message's foldGroups itself and update again to see the
// fold.
class GroupViewTest : public FragmentViewTest {
  protected:
    void SetUp() override {
        FragmentViewTest::SetUp();
        group = std::make_shared<AgentGroupView>(
            [this](std::int64_t id, bool fold) { foldRequests.emplace_back(id, fold); }, viewMaker);
    }
    // Plays the part of the view's owner. The elements are cleared and the summary is new on every
    // call because the group adds to both; otherwise results of an earlier update would still be
    // counted. An empty message has no first fragment to name the group, so its id is 0.
    void update(const std::shared_ptr<Message>& message, bool trailing, bool loading = false) {
        context->message = message;
        elements.clear();
        summary = std::make_shared<Message::SearchSummary>();
        group->update("session-1", message->fragments.empty() ? 0 : message->fragments.front().id(), trailing, loading,
                      message, message->fragments, thinkMaker(), summary, elements);
    }
    // The timeline frame of an item: first child has no bar above, a closing last child none below.
    static const ToolCallTimelineFrame& frameOf(const std::shared_ptr<UIKit::UIView>& view) {
        // A cast to a reference throws when the view is not a timeline frame, so a wrong kind of
        // item fails the test at once.
        return dynamic_cast<const ToolCallTimelineFrame&>(*view);
    }

    std::shared_ptr<AgentGroupView> group;
    // Pairs of group id and the wanted fold, in the order of the taps.
    std::vector<std::pair<std::int64_t, bool>> foldRequests;
    std::vector<std::shared_ptr<UIKit::UIView>> elements;
    std::shared_ptr<Message::SearchSummary> summary;
};

// Takes one message through its life: thinking, opening a page, thinking again, stopped, and over.
// The message is changed in place, so the group has to read it anew on each update and cannot go
// by the identity of the pointer.
TEST_F(GroupViewTest, TitleFollowsTheStreamAndIsSetOnlyOnChange) {
    auto message = answer({think(1)}, true);
    update(message, true);
    const auto& title = group->groupTitle();
    EXPECT_EQ(title->title(), Foundation::localizedString("messageThinking"));
    EXPECT_TRUE(title->sweepAnimation());
    // An equal state leaves the text alone: the title is not laid out again.
    title->setFrame({0, 0, 300, 44});
    // The pending layout is cleared first. Otherwise needsLayout() could still be true from the
    // first title, and the check after the second update would prove nothing.
    title->layoutIfNeeded();
    ASSERT_FALSE(title->needsLayout());
    update(message, true);
    EXPECT_FALSE(title->needsLayout());

    message->fragments.push_back(toolOpen(2, OpenStatus::wip));
    update(message, true);
    EXPECT_EQ(title->title(), Foundation::localizedString("messageToolOpenWip"));
    EXPECT_FALSE(title->sweepAnimation());

    message->fragments.back().toolOpen()->status = OpenStatus::finished;
    update(message, true);
    EXPECT_EQ(title->title(), Foundation::localizedString("messageThinking"));

    // The time is set while the group is still trailing, yet the title then says stopped. It
    // appears once the same message is updated with trailing false, where 2.49 seconds show as 2.
    message->fragments.front().think()->elapsedSecs = 2.49;
    message->status = AppModels::MessageStatus::finished;
    message->quasiStatus = ServerModels::MessageStatus::FINISHED;
    update(message, true);
    EXPECT_EQ(title->title(), Foundation::localizedString("messageThinkStopped"));
    update(message, false);
    EXPECT_EQ(title->title(), LocalizedFormat::messageThinkDuration(2));
    EXPECT_FALSE(title->sweepAnimation());
    ASSERT_FALSE(elements.empty());
    // The title has to come first among the elements, ahead of the group's items.
    EXPECT_EQ(elements.front(), title);
}

// A tap is a request and not a change. The view asks for the opposite of its present fold, and the
// fold follows once foldGroups holds the group's id and update() runs.
TEST_F(GroupViewTest, FoldedAndUnfolded) {
    auto message = answer({think(1), search(2, true, Status::finished)}, false);
    update(message, false);
    EXPECT_FALSE(group->isFold());
    EXPECT_FALSE(group->groupFoldableContainer()->isHidden());
    EXPECT_TRUE(group->groupTitle()->stickeyEnable());

    group->onTitleTap();
    ASSERT_EQ(foldRequests.size(), 1u);
    EXPECT_EQ(foldRequests[0], std::make_pair(std::int64_t{1}, true));
    EXPECT_FALSE(group->isFold()) << "the owner folds, not the group";

    // The id 1 belongs to the thinking fragment that opens the group.
    message->clientStatus.foldGroups.insert(1);
    update(message, false);
    EXPECT_TRUE(group->isFold());
    EXPECT_TRUE(group->groupFoldableContainer()->isHidden());
    EXPECT_FALSE(group->groupTitle()->stickeyEnable());
    // The b entry of a rotation is the sine of its angle, so -1 means minus 90 degrees and 1 means
    // plus 90. The tolerance allows for rounding in the sine.
    EXPECT_NEAR(group->groupTitle()->indicator()->transform().b, -1, 1e-9) << "a quarter turn back";

    // The fold stays as it was and just the direction of the layout changes. The indicator must
    // still turn the other way, so update() may not skip it because the fold is the same.
    UIKit::UIApplication::shared().userInterfaceLayoutDirection = UIKit::UIUserInterfaceLayoutDirection::rightToLeft;
    update(message, false);
    EXPECT_NEAR(group->groupTitle()->indicator()->transform().b, 1, 1e-9) << "a quarter turn on";

    group->onTitleTap();
    EXPECT_EQ(foldRequests.back(), std::make_pair(std::int64_t{1}, false));
    message->clientStatus.foldGroups.clear();
    update(message, false);
    EXPECT_TRUE(group->groupTitle()->indicator()->transform().isIdentity());

    // Without thinking there is no title, and nothing is folded.
    auto plain = answer({search(1, false, Status::finished)}, false, false);
    // The id is entered although the group must ignore it: without a title there would be no place
    // to tap to open the group again.
    plain->clientStatus.foldGroups.insert(1);
    update(plain, false);
    EXPECT_FALSE(group->isFold());
    EXPECT_FALSE(group->groupFoldableContainer()->isHidden());
    EXPECT_TRUE(group->groupTitlePlaceholder()->isHidden());
    ASSERT_EQ(group->itemViews().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<SingleSearchFragmentView>(group->itemViews()[0]));
}

// Neighbouring tool fragments of one kind share one item view as long as their stages agree.
TEST_F(GroupViewTest, RunsOfLikeToolFragments) {
    const auto open = [](std::int64_t id, std::optional<std::int64_t> stage) {
        return toolOpen(id, OpenStatus::finished, result("https://example.com/" + std::to_string(id)), stage);
    };
    // A run takes its stage from its first fragment. With 5, none, 5 the missing stage is accepted
    // and the last 5 matches the first, so there is one item. With none and then 5 the run has no
    // stage to match, which gives two. Comparing with the previous fragment instead would split
    // the first case as well. A fragment of another kind ends the run, so the two opens around a
    // find stay apart.
    const struct {
        const char* name;
        std::vector<Fragment> fragments;
        std::size_t items;
    } cases[] = {
        {"stages 5, none, 5", {open(1, 5), open(2, std::nullopt), open(3, 5)}, 1},
        {"stages 5, 6", {open(1, 5), open(2, 6)}, 2},
        {"no stage, then 5", {open(1, std::nullopt), open(2, 5)}, 2},
        {"a find between two opens", {open(1, 5), toolFind(2, FindStatus::finished), open(3, 5)}, 3},
        {"searches run too", {search(1, true, Status::finished), search(2, true, Status::finished)}, 1},
        {"thinking and tips are their own items", {think(1), tip(2, false), think(3)}, 3},
    };
    for (const auto& c : cases) {
        // The same group view serves all rows, so views left from a longer row must not be counted
        // in a shorter one.
        update(answer(c.fragments, false), false);
        EXPECT_EQ(group->itemViews().size(), c.items) << c.name;
    }
}

// The bars between items form one line, open at neither end: the first item hides its upper bar
// and the last its lower one. An opacity of 0 means hidden.
TEST_F(GroupViewTest, LoadingItemEndsTheTimeline) {
    auto message = answer({think(1), search(2, true, Status::finished)}, true);
    update(message, true, false);
    ASSERT_EQ(group->itemViews().size(), 2u);
    EXPECT_EQ(frameOf(group->itemViews()[0]).topLeadingBar()->layer()->opacity, 0);
    EXPECT_EQ(frameOf(group->itemViews()[1]).bottomLeadingBar()->layer()->opacity, 0) << "the last child closes";
    EXPECT_TRUE(group->loadingFragmentView()->isHidden());

    // The loading item is a view of its own and is not part of itemViews(), so index 1 is still
    // the search. Since the loading item now comes after it, the search has to show its lower bar
    // again.
    update(message, true, true);
    EXPECT_EQ(frameOf(group->itemViews()[1]).bottomLeadingBar()->layer()->opacity, 1) << "the loading item is last";
    EXPECT_FALSE(group->loadingFragmentView()->isHidden());
    EXPECT_EQ(group->loadingFragmentView()->topLeadingBar()->layer()->opacity, 1);

    update(answer({}, true), true, true);
    EXPECT_TRUE(group->itemViews().empty());
    EXPECT_EQ(group->loadingFragmentView()->topLeadingBar()->layer()->opacity, 0) << "first child of an empty group";
}

// The first search adds a.example and b.example, the failed one adds nothing, and the third brings
// a.example again with more data. That richer result replaces the sparse one in its old position,
// so the size stays 2 and the order does not change. Citation 2 belongs to b.example, the second
// entry, and is shown as 2.
TEST_F(GroupViewTest, ResultsFeedTheSummaryOncePerAddress) {
    auto sparse = result("https://a.example/x", "");
    auto rich = result("https://a.example/x", "Title", "Snippet", 9);
    auto other = result("https://b.example/", "B", std::nullopt, 2);
    auto failed = result("https://c.example/", "C");
    auto message = answer({search(1, true, Status::finished, {sparse, other}),
                           search(2, true, Status::failed, {failed}), search(3, true, Status::finished, {rich})},
                          false);
    update(message, false);
    ASSERT_EQ(summary->results().size(), 2u);
    EXPECT_EQ(summary->results()[0].title, "Title") << "the more complete result takes the place";
    EXPECT_EQ(summary->displayIndex(2), 2);
    EXPECT_FALSE(summary->displayIndex(9)) << "a replacing result's citation is not recorded";
}

// The items are thinking, search, thinking, find. After the update one thinking and one search
// remain, and they must be the very views that were there first, while the other two leave the
// view tree.
TEST_F(GroupViewTest, AShorterGroupKeepsTheFirstViewsOfEachKind) {
    update(answer({think(1), search(2, true, Status::finished), think(3), toolFind(4, FindStatus::finished)}, false),
           false);
    // This is a copy of the list, not a reference. It keeps the removed views alive, so their
    // superview can still be looked at after the group has dropped them.
    const auto before = group->itemViews();
    ASSERT_EQ(before.size(), 4u);
    update(answer({think(1), search(2, true, Status::finished)}, false), false);
    ASSERT_EQ(group->itemViews().size(), 2u);
    EXPECT_EQ(group->itemViews()[0], before[0]);
    EXPECT_EQ(group->itemViews()[1], before[1]);
    EXPECT_FALSE(before[2]->superview());
    EXPECT_FALSE(before[3]->superview());
}

// Tests the whole list of an answer, where groups, responses, tips, read links and the sources
// button stand side by side. One list view lives through each test, so reuse between updates can
// be checked by comparing pointers.
class FragmentsViewTest : public FragmentViewTest {
  protected:
    void SetUp() override {
        FragmentViewTest::SetUp();
        list = std::make_shared<AgentFragmentsView>(viewMaker);
    }
    // Returns whether the list shows a progress sign of its own. The flag is handed over by
    // reference and starts as false on each call, so an earlier answer cannot leak into the next.
    bool update(const std::shared_ptr<Message>& message, bool operationBarVisible = true) {
        context->message = message;
        elements.clear();
        bool showsOwnLoading = false;
        list->update("session-1", operationBarVisible, message, message->fragments, responseMaker(), thinkMaker(),
                     elements, showsOwnLoading);
        return showsOwnLoading;
    }
    // Gives the kinds in the order on screen, so that order and number are checked in one
    // comparison.
    std::vector<AgentFragmentsView::ItemView::Kind> kinds() const {
        std::vector<AgentFragmentsView::ItemView::Kind> out;
        for (const auto& item : list->views()) out.push_back(item.kind);
        return out;
    }

    std::shared_ptr<AgentFragmentsView> list;
    std::vector<std::shared_ptr<UIKit::UIView>> elements;
};

TEST_F(FragmentsViewTest, ItemsSummaryAndReuse) {
    using K = AgentFragmentsView::ItemView::Kind;
    // The search has two results from the start, so the missing sources button in the first check
    // is due to the streaming and not to a lack of sources.
    auto message = answer({think(1), search(2, false, Status::finished, {result("https://a.example/"), result("https://b.example/")}),
                           response(3), tip(4, std::nullopt, "WARNING")},
                          true);
    update(message);
    EXPECT_EQ(kinds(), (std::vector<K>{K::group, K::response, K::warningTip})) << "no sources while streaming";
    // These pointers are compared after the answer settles. The sources button is then inserted
    // between the response and the tip, and this must not cause the views before it to be made
    // again.
    const auto groupView = list->views()[0].view;
    const auto responseView = list->views()[1].view;

    message->status = AppModels::MessageStatus::finished;
    message->quasiStatus = ServerModels::MessageStatus::FINISHED;
    update(message);
    EXPECT_EQ(kinds(), (std::vector<K>{K::group, K::response, K::summary, K::warningTip}));
    EXPECT_EQ(list->views()[0].view, groupView);
    EXPECT_EQ(list->views()[1].view, responseView);
    const auto summaryView = std::dynamic_pointer_cast<SearchSummaryView>(list->views()[2].view);
    ASSERT_TRUE(summaryView);
    EXPECT_EQ(summaryView->results().size(), 2u);

    // Settled states that never show sources, and an interrupted answer that the service finished.
    for (auto status : {AppModels::MessageStatus::incomplete, AppModels::MessageStatus::contentFilter,
                        AppModels::MessageStatus::contextLengthExceeded}) {
        message->status = status;
        update(message);
        EXPECT_EQ(kinds(), (std::vector<K>{K::group, K::response, K::warningTip}));
    }
    // An interrupted answer shows its sources because the quasi status set above is still
    // FINISHED. The order of these steps matters: with a quasi status of WIP this would be another
    // case.
    message->status = AppModels::MessageStatus::interrupted;
    update(message);
    EXPECT_EQ(kinds(), (std::vector<K>{K::group, K::response, K::summary, K::warningTip}));
}

// Follows one message from read links to a thinking group to no fragments at all, with the same
// list view throughout.
TEST_F(FragmentsViewTest, ReadLinksLoadingAndEmptyLists) {
    using K = AgentFragmentsView::ItemView::Kind;
    auto message = answer({readLink(1, Message::ReadLinkFragment::Status::finished),
                           readLink(2, Message::ReadLinkFragment::Status::wip)},
                          true);
    EXPECT_TRUE(update(message)) << "a read link in progress at the end shows the progress";
    EXPECT_EQ(kinds(), (std::vector<K>{K::readLink})) << "only a read link in progress is shown";

    message->fragments = {think(1)};
    // A pending fragment makes the trailing group show its loading item, which the list reports as
    // its own progress. Turning thinking off for the same message takes that away again.
    message->clientStatus.hasPendingFragment = true;
    EXPECT_TRUE(update(message)) << "the trailing group's loading item";
    message->thinkEnable = false;
    EXPECT_FALSE(update(message));

    message->fragments.clear();
    update(message);
    // An empty list drops its views and also hides itself.
    EXPECT_TRUE(list->views().empty());
    EXPECT_TRUE(list->isHidden());
}

// Shows the path of a tap: the group view asks the list, and the list passes the message, the
// group's id and the wanted fold to its delegate.
TEST_F(FragmentsViewTest, FoldRequestsReachTheDelegateWhileTheMessageLives) {
    struct Delegate : FragmentGroupDelegate {
        void foldFragmentGroup(const std::shared_ptr<AppModels::Message>& message, std::int64_t groupId,
                               bool fold) override {
            calls.emplace_back(message->id, groupId, fold);
        }
        std::vector<std::tuple<AppModels::MessageId, std::int64_t, bool>> calls;
    };
    // The local pointer keeps the delegate alive for the whole test, however the list holds it.
    auto delegate = std::make_shared<Delegate>();
    list->groupDelegate = delegate;
    auto message = answer({think(5), response(6)}, false);
    update(message);
    ASSERT_EQ(list->groupViews().size(), 1u);
    list->groupViews()[0]->onTitleTap();
    ASSERT_EQ(delegate->calls.size(), 1u);
    // The 7 is the id that answer() gives its message, and 5 is the id of the thinking fragment
    // that opens the group.
    EXPECT_EQ(delegate->calls[0], std::make_tuple(AppModels::MessageId{7}, std::int64_t{5}, true));

    // The test's own references go, both the local one and that of the context. The tap can then
    // stay silent only if the views do not keep the message alive themselves; a strong reference
    // in the fold callback would make this fail.
    message.reset();
    context->message.reset();
    list->groupViews()[0]->onTitleTap();
    EXPECT_EQ(delegate->calls.size(), 1u) << "a gone message asks nothing";
}

// A row's carousel ends with the row, and when its step says there is nothing left to turn.
TEST(CarouselTask, EndsWithItsOwnerOrItsStep) {
    // interval() gives access to one shared setting. The auto here makes a copy, so the old value
    // is still known when it is restored at the end.
    const auto saved = CarouselTask::interval();
    CarouselTask::interval() = std::chrono::milliseconds(1);
    int steps = 0;
    {
        // A step that returns true asks for another turn, so this task would run on by itself and
        // can end only through the closing of the block that owns it.
        auto task = CarouselTask::start([&] {
            ++steps;
            return true;
        });
        // Waiting for two steps shows that the task repeats and did not just run once.
        ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return steps >= 2; }, std::chrono::seconds(20)));
        EXPECT_TRUE(task.isRunning());
    }
    const int atEnd = steps;
    // The condition is never met, so the loop runs for the full 50 milliseconds. At an interval of
    // 1 millisecond a task that was still alive would have had ample time for more steps.
    Concurrency::MainActor::runUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(steps, atEnd) << "no step after the owner went";

    // The step counts first and then compares. If atEnd is 2, it returns true at 3 and 4 and false
    // at 5, so the task ends after three steps with the count at atEnd + 3. The step that returns
    // false is counted too.
    auto finite = CarouselTask::start([&] { return ++steps < atEnd + 3; });
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return !finite.isRunning(); }, std::chrono::seconds(20)));
    EXPECT_EQ(steps, atEnd + 3);
    CarouselTask::interval() = saved;
}

}  // namespace FragmentSplitAndGroupTests
