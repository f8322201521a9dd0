#include <algorithm>

#include "platform/uikit/UIAccessibilityNotification.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCell.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCollectionView.hpp"
#include "src/Pages/Session/SessionList/SessionListViewController.hpp"
#include "src/Pages/Session/SessionMessage/EmptyView/EmptyView.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopBarUIKitView.hpp"
#include "src/Views/UIKit/SideViewController/SlideGestureRecognizer.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace SessionScreenTests {

class SessionScreen : public ChatScreenFixture {
  protected:
    void tapSidebarButton() {
        const auto bar = std::dynamic_pointer_cast<SessionMessageTopBarUIKitView>(page().topBarView());
        ASSERT_TRUE(bar);
        bar->leftButton()->sendActions(UIKit::UIControlEvents::touchUpInside);
        settle(std::chrono::milliseconds(600));
    }
    // Refreshes the session list as a pull would, until the conversation is in it.
    std::shared_ptr<AppModels::Session> refreshUntilListed(const std::string& id) {
        Concurrency::spawnOnMainActor([manager = context->sessionManager]() -> Concurrency::Task<void> {
            co_await manager->refreshSessions(false);
        });
        std::shared_ptr<AppModels::Session> listed;
        runFrames([&] {
            for (const auto& s : context->sessionManager->sourcedSessionList().data)
                if (s->id == id) listed = s;
            return listed != nullptr;
        });
        return listed;
    }
    UIKit::CGFloat mainOffset() const { return screen->main()->view()->frame().minX(); }
    static std::string answerText(const AppModels::Message& message) {
        std::string text;
        for (const auto& fragment : message.fragments)
            if (const auto response = fragment.response()) text += response->content;
        return text;
    }
};

TEST_F(SessionScreen, SidebarButtonOpensTheListAndTheMaskClosesIt) {
    showScreen();
    EXPECT_FALSE(screen->isSiderOpen());
    EXPECT_EQ(mainOffset(), 0);
    tapSidebarButton();
    EXPECT_TRUE(screen->isSiderOpen());
    EXPECT_EQ(mainOffset(), 300) << "the conversation slides over by the sidebar's width";
    EXPECT_EQ(screen->side()->view()->frame().maxX(), 300);
    EXPECT_TRUE(screen->maskView()->isUserInteractionEnabled());
    // Opening the sidebar takes the keyboard from the composer.
    EXPECT_FALSE(page().composerTextView()->isFirstResponder());
    tapSidebarButton();
    EXPECT_FALSE(screen->isSiderOpen());
    EXPECT_EQ(mainOffset(), 0);
}

TEST_F(SessionScreen, PickingAConversationInTheListShowsIt) {
    const auto id = conversations->addSession(std::string("Trip notes"));
    conversations->addMessage(id, "USER", "Where to go?");
    conversations->addMessage(id, "ASSISTANT", "The old town first.");
    showScreen();
    // The list was loaded at sign-in, before the conversation existed: pull to refresh.
    const auto listed = refreshUntilListed(id);
    ASSERT_TRUE(listed);
    tapSidebarButton();
    // A screen reader's focus moves to the first row of the list that opened.
    const auto rows = screen->side()->collectionView()->visibleCells();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(UIKit::UIAccessibilityFocusedElement(), rows.front());
    screen->sessionListVM()->selectSession(listed);
    ASSERT_TRUE(runFrames([&] { return list().displayedMessages().size() == 2; }));
    settle(std::chrono::milliseconds(600));
    EXPECT_EQ(current(), listed);
    EXPECT_FALSE(screen->isSiderOpen()) << "the list slides back to the conversation";
    EXPECT_EQ(answerText(*list().displayedMessages().back()), "The old town first.");
    EXPECT_TRUE(page().emptyView()->isHidden());
    EXPECT_EQ(model().sessionBinding.sessionTitle.wrappedValue(), std::optional<std::string>("Trip notes"));
}

// The closed sidebar's list is not built for the first frames: it loads when it first opens and
// shows the conversations of that moment.
TEST_F(SessionScreen, TheClosedListLoadsWhenItFirstOpens) {
    ASSERT_TRUE(refreshUntilListed(conversations->addSession(std::string("Trip notes"))));
    showScreen();
    EXPECT_FALSE(screen->side()->isViewLoaded()) << "the closed list was built before anyone opened it";
    EXPECT_FALSE(screen->isSidebarLoaded());
    tapSidebarButton();
    ASSERT_TRUE(screen->isSiderOpen());
    EXPECT_TRUE(screen->side()->view()->isDescendant(*screen->view()));
    std::vector<std::string> titles;
    for (const auto& cell : screen->side()->collectionView()->visibleCells())
        if (const auto row = std::dynamic_pointer_cast<SessionListCell>(cell))
            titles.push_back(row->titleLabel()->text());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Trip notes"), titles.end());
}

TEST_F(SessionScreen, WidthDecidesBetweenSlidingAndPinnedSidebar) {
    struct Case {
        UIKit::CGFloat width;
        bool pinned;
    };
    for (const auto& c : {Case{1023.5, false}, Case{1024, true}, Case{393, false}}) {
        window->setFrame({0, 0, c.width, 852});
        showScreen();
        EXPECT_EQ(screen->isExpand(), c.pinned) << c.width;
        EXPECT_EQ(screen->isSiderOpen(), c.pinned) << c.width;
        EXPECT_EQ(screen->sideGesture()->isEnabled(), !c.pinned) << c.width;
        EXPECT_EQ(screen->sidebarSeperator()->alpha(), c.pinned ? 1 : 0) << c.width;
        EXPECT_EQ(screen->sessionListVM()->horizontalSizePublisher.value(), c.width);
    }
    // From wide to narrow the sidebar closes without animation.
    window->setFrame({0, 0, 1200, 852});
    showScreen();
    ASSERT_TRUE(screen->isSiderOpen());
    screen->viewWillTransition({393, 852});
    EXPECT_FALSE(screen->isSiderOpen());
    EXPECT_FALSE(screen->isExpand());
    EXPECT_EQ(screen->maskView()->alpha(), 0);
}

TEST_F(SessionScreen, ShareModeTurnsTheSidebarGestureOff) {
    showScreen();
    ASSERT_TRUE(sendAndWait("hello there"));
    EXPECT_TRUE(screen->sideGesture()->isEnabled());
    current()->clientStatus.isInShareMode = true;
    EXPECT_FALSE(screen->sideGesture()->isEnabled());
    current()->clientStatus.isInShareMode = false;
    EXPECT_TRUE(screen->sideGesture()->isEnabled());
}

TEST_F(SessionScreen, SignOutLeavesTheLoginScreenAlone) {
    showScreen();
    tapSidebarButton();
    ASSERT_TRUE(screen->isSiderOpen());
    AccountManager::shared().logout(context.get());
    // The screens change with animations, on the frames the loop steps.
    ASSERT_TRUE(runFrames([&] {
        const auto& shown = navigation->viewControllers();
        return shown.size() == 1u && std::dynamic_pointer_cast<LoginViewController>(shown.front()) &&
               !screen->isSiderOpen();
    }));
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    const auto login = std::dynamic_pointer_cast<LoginViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->isGuestLogin());
    EXPECT_FALSE(screen->isSiderOpen());
}

}  // namespace SessionScreenTests
