#include <numbers>

#include "platform/foundation/Bundle.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupTitle.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupView.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/ThemeAdapter.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace AnswerGroupFoldTests {

using AnswerGroupFold = ChatScreenFixture;

// A finished answer that thought for 1.5 seconds before its reply.
std::string thoughtEvents() {
    return "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
           "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\",\"status\":"
           "\"WIP\",\"thinking_enabled\":true,\"fragments\":[{\"id\":1,\"type\":\"THINK\",\"content\":"
           "\"Weighing the question.\",\"elapsed_secs\":1.5}]}}}\n\n"
           "data: {\"p\":\"response/fragments\",\"o\":\"APPEND\",\"v\":[{\"id\":2,\"type\":\"RESPONSE\","
           "\"content\":\"The reply.\"}]}\n\n"
           "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\n"
           "event: finish\ndata: {}\n\n";
}

// A tap on a group's title folds the group away and a second one brings it back, through the
// list's fold handler and the row's new configuration.
TEST_F(AnswerGroupFold, ATapOnTheTitleFoldsAndUnfoldsTheGroup) {
    useRecordedAnswer("think first", thoughtEvents());
    showScreen();
    ASSERT_TRUE(sendAndWait("think first"));
    layout();
    const auto groups = shownViews<AgentGroupView>();
    ASSERT_EQ(groups.size(), 1u);
    const auto group = groups.front();
    const auto title = group->groupTitle();
    EXPECT_EQ(title->title(), LocalizedFormat::messageThinkDuration(2));
    const auto message = list().displayedMessages().back();

    struct Step {
        const char* name;
        bool folded;
    };
    for (const Step step : {Step{"fold", true}, Step{"unfold", false}}) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(tap(*title->button())) << "the title's text takes the tap";
        layout();
        EXPECT_EQ(message->clientStatus.foldGroups.contains(1), step.folded);
        EXPECT_EQ(group->isFold(), step.folded);
        EXPECT_EQ(group->groupFoldableContainer()->isHidden(), step.folded);
        EXPECT_EQ(group->groupTitlePlaceholder()->frame().size.height, 26);
        EXPECT_NEAR(title->indicator()->transform().b, step.folded ? -1 : 0, 1e-9);
        EXPECT_EQ(title->stickeyEnable(), !step.folded);
    }
}

// The title's fade is drawn in the page colour of the theme the app shows, also after a switch.
TEST_F(AnswerGroupFold, TheTitlesFadeFollowsTheTheme) {
    useRecordedAnswer("think first", thoughtEvents());
    showScreen();
    ASSERT_TRUE(sendAndWait("think first"));
    layout();
    const auto groups = shownViews<AgentGroupView>();
    ASSERT_EQ(groups.size(), 1u);
    const auto& gradient = groups.front()->groupTitle()->gradientLayer();
    for (const auto theme : {VTColorTheme::dark, VTColorTheme::light, VTColorTheme::dark}) {
        const bool dark = theme == VTColorTheme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        VTColorThemeStore::current().setAppColorScheme(theme);
        applyColorTheme(*window, theme);
        layout();
        UIKit::UITraitCollection traits;
        traits.userInterfaceStyle = dark ? UIKit::UIUserInterfaceStyle::dark : UIKit::UIUserInterfaceStyle::light;
        const auto page = Palette::backgroundPrimary().cgColor(traits);
        ASSERT_EQ(gradient.colors.size(), 3u);
        EXPECT_EQ(gradient.colors[0], page);
        EXPECT_EQ(gradient.colors[1], page);
        EXPECT_EQ(gradient.colors[2].alpha, 0);
        EXPECT_EQ(gradient.colors[2].red, page.red);
    }
}

}  // namespace AnswerGroupFoldTests
