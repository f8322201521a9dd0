#include "platform/foundation/Settings.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/AgentMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupTitle.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/FragmentsView/AgentGroupView.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace StickyGroupTitleTests {

using StickyGroupTitle = ChatScreenFixture;

// An answer whose reasoning is far taller than the screen, then a long reply.
std::string longReasoningEvents() {
    std::string thinking;
    for (int i = 1; i <= 40; ++i)
        thinking +=
            "Step " + std::to_string(i) + " weighs one more part of the question before the reply.\\n\\n";
    std::string reply;
    for (int i = 1; i <= 12; ++i)
        reply += "Reply paragraph " + std::to_string(i) + " with a few words.\\n\\n";
    return "event: ready\ndata: {\"request_message_id\":1,\"response_message_id\":2}\n\n"
           "data: {\"v\":{\"response\":{\"message_id\":2,\"parent_id\":1,\"role\":\"ASSISTANT\",\"status\":"
           "\"WIP\",\"thinking_enabled\":true,\"fragments\":[{\"id\":1,\"type\":\"THINK\",\"content\":\"" +
           thinking +
           "\"}]}}}\n\n"
           "data: {\"p\":\"response/fragments\",\"o\":\"APPEND\",\"v\":[{\"id\":2,\"type\":\"RESPONSE\","
           "\"content\":\"" +
           reply +
           "\"}]}\n\n"
           "data: {\"p\":\"response/status\",\"o\":\"SET\",\"v\":\"FINISHED\"}\n\n"
           "event: finish\ndata: {}\n\n";
}

TEST_F(StickyGroupTitle, AReasoningTitleSticksUnderTheBarAndLeavesWithItsGroup) {
    useRecordedAnswer("think at length", longReasoningEvents());
    showScreen();
    ASSERT_TRUE(sendAndWait("think at length"));
    const auto shown = list().displayedMessages();
    const auto path = list().indexPath(shown.back());
    ASSERT_TRUE(path);
    list().scrollToRow(*path, UIKit::UITableViewScrollPosition::top, false);
    layout();
    auto cell = std::dynamic_pointer_cast<AgentMessageCell>(list().cellForRowAt(*path));
    ASSERT_TRUE(cell);
    const auto groups = shownViews<AgentGroupView>();
    ASSERT_EQ(groups.size(), 1u);
    auto& group = *groups.front();
    auto& title = *group.groupTitle();
    ASSERT_FALSE(title.isHidden());
    ASSERT_TRUE(title.topConstraint()) << "the page's bar is where titles stick";
    ASSERT_TRUE(title.bottomConstraint()) << "the group's end holds the title's bottom";
    const auto barBottom = page().topBarView()->convertRectTo(page().topBarView()->bounds(), nullptr).maxY();
    const auto inWindow = [](const UIKit::UIView& v) { return v.convertRectTo(v.bounds(), nullptr); };
    ASSERT_GT(inWindow(group).height(), 1500) << "the reasoning is taller than the screen";

    // The group's top 400 points under the bar: the title stays at the bar's bottom.
    list().setContentOffset({0, list().contentOffset().y + (inWindow(group).minY() - barBottom) + 400});
    layout();
    EXPECT_LT(inWindow(group).minY(), barBottom - 300);
    EXPECT_NEAR(inWindow(title).minY(), barBottom, 0.5);

    // Until the group's end comes up: the title is pushed up with it, 10 points past its bottom at most.
    list().setContentOffset({0, list().contentOffset().y + (inWindow(group).maxY() - barBottom) - 20});
    layout();
    EXPECT_NEAR(inWindow(title).maxY(), inWindow(group).maxY() + 10, 0.5);
    EXPECT_LT(inWindow(title).minY(), barBottom - 10);
    snapshot("sticky-title-leaving", false);
}

// While the answer's menu is up, the strip above a title pinned under the bar is masked in the
// page colour; a title at its group's top needs no mask; the mask goes with the menu.
TEST_F(StickyGroupTitle, TheGroupsZoomMaskShowsAboveAPinnedTitleWhileTheMenuIsUp) {
    // The list's preview, on a system where rows do not present their own menus.
    struct SystemVersion {
        SystemVersion() {
            Foundation::Settings::shared().set(UIKit::UIDevice::systemVersionSetting, std::string("17.0"));
        }
        ~SystemVersion() {
            Foundation::Settings::shared().set(UIKit::UIDevice::systemVersionSetting, std::nullopt);
        }
    } version;
    useRecordedAnswer("think at length", longReasoningEvents());
    showScreen();
    ASSERT_TRUE(sendAndWait("think at length"));
    const auto path = list().indexPath(list().displayedMessages().back());
    ASSERT_TRUE(path);
    list().scrollToRow(*path, UIKit::UITableViewScrollPosition::top, false);
    layout();
    const auto groups = shownViews<AgentGroupView>();
    ASSERT_EQ(groups.size(), 1u);
    auto& group = *groups.front();
    auto& title = *group.groupTitle();
    auto& mask = *group.zoomMaskView();
    const auto barBottom = page().topBarView()->convertRectTo(page().topBarView()->bounds(), nullptr).maxY();
    const auto inWindow = [](const UIKit::UIView& v) { return v.convertRectTo(v.bounds(), nullptr); };
    auto& menu = *list().contextMenuInteraction();
    const auto openMenu = [&] {
        const auto at = title.convertPointTo({title.bounds().midX(), title.bounds().maxY() + 60}, &list());
        return menu.presentMenuAtLocation(at);
    };

    struct Row {
        const char* name;
        UIKit::CGFloat intoGroup;  // how far the group's top lies under the bar
        bool masked;
    };
    for (const Row row : {Row{"title pinned", 400, true}, Row{"title at the group's top", -40, false}}) {
        SCOPED_TRACE(row.name);
        list().setContentOffset(
            {0, list().contentOffset().y + (inWindow(group).minY() - barBottom) + row.intoGroup});
        layout();
        ASSERT_EQ(title.frame().minY() > 0, row.masked);
        EXPECT_TRUE(mask.isHidden());
        ASSERT_TRUE(openMenu());
        layout();
        EXPECT_EQ(mask.isHidden(), !row.masked);
        if (row.masked) {
            EXPECT_NEAR(inWindow(mask).maxY(), inWindow(title).minY(), 0.5);
            EXPECT_EQ(inWindow(mask).height(), 20);
        }
        menu.dismissMenu();
        // The mask goes as the menu's hiding animation ends and the menu leaves the window.
        ASSERT_TRUE(runFrames([&] { return !menu.presentationView(); }));
        layout();
        EXPECT_TRUE(mask.isHidden());
    }
}

}  // namespace StickyGroupTitleTests
