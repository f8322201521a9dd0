/*
 * Plays recorded answer streams through the whole chat screen and checks how an answer's thinking
 * groups are shown: folding by tap, the title's fade in each theme, and the items and titles left
 * once the answer has ended. Each test registers a recording, sends the matching prompt, waits,
 * lays out, and only then reads the views. The two event builders differ in what follows the first
 * thought: a fixed reply, or fragments and a final status chosen by the case.
 */
#include <numbers>

#include "platform/foundation/Bundle.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupTitle.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/AgentMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentFragmentsView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/ReadLinkFragmentView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/SearchSummaryView.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/ThemeAdapter.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace AnswerGroupFoldTests {

// A finished answer that thought for 1.5 seconds before its reply.
std::string thoughtEvents() {
    // A blank line ends each event. The stream opens with the message ids, gives the response with
    // its first THINK fragment, appends the reply, and sets the status before the finish event.
    return "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
           "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\",\"status\":"
           "\"WIP\",\"thinking_enabled\":true,\"fragments\":[{\"id\":1,\"type\":\"THINK\",\"content\":"
           "\"Weighing the question.\",\"elapsed_secs\":1.5}]}}}\n\n"
           "data: {\"p\":\"response/fragments\",\"o\":\"APPEND\",\"v\":[{\"id\":2,\"type\":\"RESPONSE\","
           "\"content\":\"The reply.\"}]}\n\n"
           "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\n"
           "event: finish\ndata: {}\n\n";
}

class AnswerGroupFold : public ChatScreenFixture {
  protected:
    // The one group of an answer that thought before its reply, shown on the chat screen.
    std::shared_ptr<AgentGroupView> thoughtAnswersGroup() {
        // The recording is registered before the send, under the same prompt that is sent below.
        useRecordedAnswer("think first", thoughtEvents());
        showScreen();
        // A null result reports failure to the caller, since the ASSERT macros work only in
        // functions returning void.
        if (!sendAndWait("think first")) return nullptr;
        layout();
        const auto groups = shownViews<AgentGroupView>();
        return groups.size() == 1 ? groups.front() : nullptr;
    }
};

// A tap on a group's title folds the group away and a second one brings it back, through the
// list's fold handler and the row's new configuration.
TEST_F(AnswerGroupFold, ATapOnTheTitleFoldsAndUnfoldsTheGroup) {
    const auto group = thoughtAnswersGroup();
    ASSERT_TRUE(group) << "one group shows";
    const auto title = group->groupTitle();
    // The recorded 1.5 seconds are expected as 2 in the title.
    EXPECT_EQ(title->title(), LocalizedFormat::messageThinkDuration(2));
    const auto message = list().displayedMessages().back();

    struct Step {
        const char* name;
        bool folded;
    };
    // The order matters: both steps tap the same group, so the unfold starts from the state the
    // fold left.
    for (const Step step : {Step{"fold", true}, Step{"unfold", false}}) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(tap(*title->button())) << "the title's text takes the tap";
        layout();
        // The fold is checked on the message's own state as well as on the views, so the two
        // cannot drift apart unnoticed.
        EXPECT_EQ(message->clientStatus.foldGroups.contains(1), step.folded);
        EXPECT_EQ(group->isFold(), step.folded);
        EXPECT_EQ(group->groupFoldableContainer()->isHidden(), step.folded);
        // The title's placeholder keeps its height in both states; only the container with the
        // group's content is hidden.
        EXPECT_EQ(group->groupTitlePlaceholder()->frame().size.height, 26);
        // For a rotation, b is the sine of the angle: -1 is a quarter turn and 0 is no turn. The
        // tolerance absorbs floating-point error.
        EXPECT_NEAR(title->indicator()->transform().b, step.folded ? -1 : 0, 1e-9);
        EXPECT_EQ(title->stickeyEnable(), !step.folded);
    }
}

// The title's fade is drawn in the page colour of the theme the app shows, also after a switch.
TEST_F(AnswerGroupFold, TheTitlesFadeFollowsTheTheme) {
    const auto group = thoughtAnswersGroup();
    ASSERT_TRUE(group) << "one group shows";
    const auto& gradient = group->groupTitle()->gradientLayer();
    // Going back to dark at the end covers a switch in both directions, and a colour kept from an
    // earlier theme would fail the comparison.
    for (const auto theme : {VTColorTheme::dark, VTColorTheme::light, VTColorTheme::dark}) {
        const bool dark = theme == VTColorTheme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        VTColorThemeStore::current().setAppColorScheme(theme);
        applyColorTheme(*window, theme);
        layout();
        // The expected colour is resolved from traits built here, so it does not depend on the
        // views under test.
        UIKit::UITraitCollection traits;
        traits.userInterfaceStyle = dark ? UIKit::UIUserInterfaceStyle::dark : UIKit::UIUserInterfaceStyle::light;
        const auto page = Palette::backgroundPrimary().cgColor(traits);
        ASSERT_EQ(gradient.colors.size(), 3u);
        EXPECT_EQ(gradient.colors[0], page);
        EXPECT_EQ(gradient.colors[1], page);
        // The last stop is clear but keeps the page's red, because fading towards a clear stop of
        // another colour would tint the blend.
        EXPECT_EQ(gradient.colors[2].alpha, 0);
        EXPECT_EQ(gradient.colors[2].red, page.red);
    }
}

// An answer that thinks and then streams `fragments` (a JSON list) before it ends with `status`.
std::string endedEvents(const std::string& fragments, const std::string& status) {
    // `fragments` is pasted in as raw JSON, while `status` is put between quotes here. Id 1 is
    // taken by the opening thought, so the appended fragments count from 2.
    return "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
           "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\",\"status\":"
           "\"WIP\",\"thinking_enabled\":true,\"fragments\":[{\"id\":1,\"type\":\"THINK\",\"content\":"
           "\"Weighing it.\",\"elapsed_secs\":0.4}]}}}\n\n"
           "data: {\"p\":\"response/fragments\",\"o\":\"APPEND\",\"v\":" +
           fragments +
           "}\n\n"
           "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"" +
           status +
           "\"}\n\n"
           "event: finish\ndata: {}\n\n";
}

// What a settled answer's row shows: the items of its fragment list, what its group's title says,
// and the sources button or the read-link row when they stand.
TEST_F(AnswerGroupFold, ASettledAnswerShowsItsItemsAndTitle) {
    using K = AgentFragmentsView::ItemView::Kind;
    // Three results but two distinct addresses: the third repeats the first one's address and has
    // no cite_index. The sources button is expected to hold 2.
    const std::string results =
        "[{\"url\":\"https://one.example/a\",\"title\":\"One\",\"cite_index\":1},"
        "{\"url\":\"https://two.example/b\",\"title\":\"Two\",\"cite_index\":2},"
        "{\"url\":\"https://one.example/a\",\"title\":\"One again\",\"snippet\":\"More\"}]";
    // `title` is expected of the last group. `sources` is compared only where a summary item
    // stands, so in the cases with 0 it is `kinds` that proves the button absent. The opening
    // thought of 0.4 seconds is expected as 1 in the titles that give a duration.
    const struct Case {
        const char* name;
        std::string fragments;
        const char* status;
        std::vector<K> kinds;
        std::string title;
        std::size_t sources;  // results behind the sources button, 0 for none
    } cases[] = {
        {"searched and answered",
         "[{\"id\":2,\"type\":\"TOOL_SEARCH\",\"status\":\"FINISHED\",\"results\":" + results +
             "},{\"id\":3,\"type\":\"RESPONSE\",\"content\":\"Both [citation:1] and [citation:2].\"}]",
         "FINISHED",
         {K::group, K::response, K::summary},
         LocalizedFormat::messageThinkDuration(1),
         2},
        {"cut off while searching",
         "[{\"id\":2,\"type\":\"TOOL_SEARCH\",\"status\":\"WIP\"}]",
         "INCOMPLETE",
         {K::group},
         Foundation::localizedString("messageThinkStopped"),
         0},
        {"cut off while reading a link",
         "[{\"id\":2,\"type\":\"READ_LINK\",\"status\":\"WIP\"}]",
         "INCOMPLETE",
         {K::group, K::readLink},
         LocalizedFormat::messageThinkDuration(1),
         0},
        {"a read link that ended stands for nothing but still ends the group",
         "[{\"id\":2,\"type\":\"READ_LINK\",\"status\":\"FINISHED\"},{\"id\":3,\"type\":\"THINK\","
         "\"content\":\"And more.\",\"elapsed_secs\":1.5}]",
         "INCOMPLETE",
         {K::group, K::group},
         Foundation::localizedString("messageThinkStopped"),
         0},
    };
    // The screen is shown once and the cases follow each other in one chat, so the answer under
    // test is the last displayed message.
    showScreen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name doubles as the prompt, which ties the recording to the send below.
        useRecordedAnswer(c.name, endedEvents(c.fragments, c.status));
        ASSERT_TRUE(sendAndWait(c.name));
        const auto path = list().indexPath(list().displayedMessages().back());
        ASSERT_TRUE(path);
        // A table view gives cells only for rows on screen, so the row is scrolled in without
        // animation and laid out before its cell is fetched.
        list().scrollToRow(*path, UIKit::UITableViewScrollPosition::bottom, false);
        layout();
        const auto cell = std::dynamic_pointer_cast<AgentMessageCell>(list().cellForRowAt(*path));
        ASSERT_TRUE(cell);
        const auto& fragments = cell->innerView().fragmentsView();
        std::vector<K> kinds;
        for (const auto& item : fragments.views()) kinds.push_back(item.kind);
        EXPECT_EQ(kinds, c.kinds);
        ASSERT_FALSE(fragments.groupViews().empty());
        // In the last case two groups stand, and the second is expected to say it was stopped
        // although its thought carries 1.5 seconds.
        const auto& title = *fragments.groupViews().back()->groupTitle();
        EXPECT_EQ(title.title(), c.title);
        EXPECT_FALSE(title.sweepAnimation()) << "nothing shimmers once the answer ended";
        for (const auto& item : fragments.views()) {
            if (item.kind == K::summary) {
                // The cast is unchecked and relies on the item's kind matching its view's type.
                EXPECT_EQ(std::static_pointer_cast<SearchSummaryView>(item.view)->results().size(), c.sources);
            }
            if (item.kind == K::readLink) {
                const auto& row = static_cast<const ReadLinkFragmentView&>(*item.view);
                // The unfinished link says it was stopped, while the group before it still shows
                // its duration.
                EXPECT_EQ(row.label()->text(), Foundation::localizedString("messageThinkStopped"));
                EXPECT_FALSE(row.label()->layer()->mask) << "no shimmer on a link whose answer ended";
            }
        }
    }
}

}  // namespace AnswerGroupFoldTests
