#include <algorithm>

#include "platform/uikit/UIAccessibilityNotification.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCell.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCollectionView.hpp"
#include "src/Pages/Session/SessionList/SessionListEmptyView.hpp"
#include "src/Pages/Session/SessionList/SessionListViewController.hpp"
#include "src/Pages/Session/SessionMessage/EmptyView/EmptyView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceGesture.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopBarUIKitView.hpp"
#include "src/Views/UIKit/SideViewController/SlideGestureRecognizer.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/app/Account/LaunchTaskPool.hpp"
#include "src/foundation/TouchIntention.hpp"
#include "src/network/Api.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"
#include "tools/local-service/ServiceRoutes.hpp"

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
    std::shared_ptr<SessionListCell> row;
    for (const auto& cell : rows)
        if (const auto r = std::dynamic_pointer_cast<SessionListCell>(cell); r && r->titleLabel()->text() == "Trip notes")
            row = r;
    ASSERT_TRUE(row) << "the conversation has no row";
    ASSERT_TRUE(tap(*row)) << "something covers the row";
    ASSERT_TRUE(runFrames([&] { return list().displayedMessages().size() == 2; }));
    settle(std::chrono::milliseconds(600));
    EXPECT_EQ(current(), listed);
    EXPECT_FALSE(screen->isSiderOpen()) << "the list slides back to the conversation";
    EXPECT_EQ(answerText(*list().displayedMessages().back()), "The old town first.");
    EXPECT_TRUE(page().emptyView()->isHidden());
    EXPECT_EQ(model().sessionBinding.sessionTitle.wrappedValue(), std::optional<std::string>("Trip notes"));
}

// The empty list's new-chat button closes the sidebar with its slide, on a narrow screen and on a
// wide one where it was pinned open, and puts the keyboard in the composer.
TEST_F(SessionScreen, TheEmptyListsNewChatButtonClosesTheSidebarAndFocusesTheComposer) {
    for (const UIKit::CGFloat width : {393.0, 1200.0}) {
        SCOPED_TRACE(width);
        window->setFrame({0, 0, width, 852});
        showScreen();
        if (!screen->isSiderOpen()) tapSidebarButton();
        ASSERT_TRUE(screen->isSiderOpen());
        field().resignFirstResponder();
        const auto& empty = screen->side()->emptyView();
        ASSERT_TRUE(runFrames([&] {
            return empty->status() == SessionListEmptyView::Status::empty && !empty->isHidden() && empty->current();
        })) << "the list is not empty";
        std::shared_ptr<UIKit::UIButton> button;
        std::function<void(const std::shared_ptr<UIKit::UIView>&)> find = [&](const auto& view) {
            if (const auto b = std::dynamic_pointer_cast<UIKit::UIButton>(view); b && !button) button = b;
            for (const auto& child : view->subviews()) find(child);
        };
        find(empty->current());
        ASSERT_TRUE(button) << "no new-chat button on the empty list";
        ASSERT_TRUE(tap(*button)) << "something covers the new-chat button";
        settle(std::chrono::milliseconds(600));
        EXPECT_FALSE(screen->isSiderOpen());
        EXPECT_EQ(mainOffset(), 0);
        EXPECT_TRUE(field().isFirstResponder()) << "the composer did not take the keyboard";
        navigation.reset();
        screen.reset();
    }
}

// A conversation whose history cannot be fetched shows the retry on the empty page; its button,
// tapped through the window, asks again, and the answer takes the retry away.
TEST_F(SessionScreen, AFailedHistoryOffersARetryThatAsksAgain) {
    const auto id = conversations->addSession(std::string("Quiet one"));
    int asks = 0;
    server.route("GET", "/api/v0/chat/history_messages", [&asks, id](const LocalService::Request&) {
        if (++asks == 1) return LocalService::Response::json("{}", 500);
        return LocalService::envelopeResponse(LocalService::envelope(
            0, 0,
            R"({"cache_control":"REPLACE","chat_messages":[],"chat_session":{"id":")" + id +
                R"(","title":"Quiet one","title_type":"USER","pinned":false,"updated_at":1,"version":1,)"
                R"("current_message_id":null,"inserted_at":1}})"));
    });
    showScreen();
    const auto listed = refreshUntilListed(id);
    ASSERT_TRUE(listed);
    tapSidebarButton();
    screen->sessionListVM()->selectSession(listed);
    ASSERT_TRUE(runFrames([&] {
        return current() == listed &&
               listed->historyState.wrappedValue() == AppModels::Session::HistoryState::fetchError;
    }));
    settle(std::chrono::milliseconds(600));
    const auto& empty = *page().emptyView();
    ASSERT_FALSE(empty.isHidden());
    const auto retry = empty.errorView();
    ASSERT_TRUE(retry) << "no retry on the empty page";
    std::shared_ptr<VTButton> button;
    std::function<void(const std::shared_ptr<UIKit::UIView>&)> find = [&](const auto& view) {
        if (const auto b = std::dynamic_pointer_cast<VTButton>(view)) button = b;
        for (const auto& child : view->subviews()) find(child);
    };
    find(retry);
    ASSERT_TRUE(button);
    ASSERT_TRUE(tap(*button)) << "something covers the retry";
    ASSERT_TRUE(runFrames(
        [&] {
            return asks == 2 && listed->historyState.wrappedValue() == AppModels::Session::HistoryState::idle;
        },
        std::chrono::seconds(10)))
        << "the retry asked " << asks - 1 << " times";
    settle();
    EXPECT_EQ(retry->superview(), nullptr);
    EXPECT_FALSE(empty.isHidden()) << "still no messages";
    EXPECT_EQ(current(), listed);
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
        // The mask and the list's background in both looks: clear over a pinned list, a dimming over a
        // sliding one; white in light, 0.06 grey pinned and 0.16 grey sliding in dark.
        for (const auto style : {UIKit::UIUserInterfaceStyle::light, UIKit::UIUserInterfaceStyle::dark}) {
            UIKit::UITraitCollection traits;
            traits.userInterfaceStyle = style;
            const bool dark = style == UIKit::UIUserInterfaceStyle::dark;
            const auto mask = screen->maskView()->backgroundColor().value_or(UIKit::UIColor()).cgColor(traits);
            EXPECT_NEAR(mask.alpha, c.pinned ? 0 : (dark ? 0.6 : 0.24), 1e-6) << c.width;
            if (!c.pinned) {
                EXPECT_EQ(mask.red, 0) << c.width;
            }
            if (!screen->isSidebarLoaded()) tapSidebarButton();
            const auto side = screen->side()->view()->backgroundColor().value_or(UIKit::UIColor()).cgColor(traits);
            EXPECT_NEAR(side.red, dark ? (c.pinned ? 0.06 : 0.16) : 1, 1e-6) << c.width;
            EXPECT_EQ(side.alpha, 1) << c.width;
        }
    }
    // A window made narrow closes the pinned sidebar without animation and clears the mask; made wide
    // again it opens the sidebar without the mask.
    window->setFrame({0, 0, 1200, 852});
    showScreen();
    ASSERT_TRUE(screen->isSiderOpen());
    window->setFrame({0, 0, 393, 852});
    window->layoutIfNeeded();
    EXPECT_FALSE(screen->isSiderOpen());
    EXPECT_FALSE(screen->isExpand());
    EXPECT_EQ(screen->maskView()->alpha(), 0);
    window->setFrame({0, 0, 1200, 852});
    window->layoutIfNeeded();
    EXPECT_TRUE(screen->isSiderOpen());
    EXPECT_TRUE(screen->isExpand());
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

// The composer takes its own drags: one that starts in it slides the sidebar only as a quick flick
// in the opening direction, and the flick that opens it takes the keyboard away at once, before the
// sidebar has finished sliding in.
TEST_F(SessionScreen, FromTheComposerOnlyAQuickFlickOpensTheSidebar) {
    showScreen();
    const auto savedClock = TouchIntention::clock();
    TouchIntention::clock() = [this] { return touchTime; };
    // A drag in even steps from a point of the window; gives the main view's offset under the finger
    // just before it lifts.
    const auto drag = [&](UIKit::CGPoint start, UIKit::CGFloat distance, int steps, double step) {
        window->sendTouch(1, UIKit::UITouchPhase::began, start, touchTime);
        for (int i = 1; i <= steps; ++i) {
            touchTime += step;
            window->sendTouch(1, UIKit::UITouchPhase::moved, {start.x + distance * i / steps, start.y}, touchTime);
        }
        window->layoutIfNeeded();
        const auto offset = mainOffset();
        touchTime += 0.005;
        window->sendTouch(1, UIKit::UITouchPhase::ended, {start.x + distance, start.y}, touchTime);
        touchTime += 1;
        return offset;
    };
    // The prompt field's band below its text view (the text view's own scrolling takes drags on the
    // text itself), with the keyboard up. 100 points a second, past the pan's start distance, let go
    // before a hold on the field would count as hold-to-talk.
    ASSERT_TRUE(field().becomeFirstResponder());
    settle();
    window->layoutIfNeeded();
    auto& prompt = *composer().promptInputView();
    const auto promptFrame = prompt.convertRectTo(prompt.bounds(), nullptr);
    auto& text = *composer().textInputView();
    const auto textFrame = text.convertRectTo(text.bounds(), nullptr);
    ASSERT_LT(textFrame.maxY(), promptFrame.maxY());
    const UIKit::CGPoint band{promptFrame.midX(), (textFrame.maxY() + promptFrame.maxY()) / 2};
    ASSERT_TRUE(TouchIntention::isInViewNamed(window->hitTest(band, nullptr).get(), "VTPromptInputView"));
    EXPECT_EQ(drag(band, 12, 12, 0.01), 0) << "a slow drag from the prompt field stays the composer's";
    settle(std::chrono::milliseconds(600));
    EXPECT_FALSE(screen->isSiderOpen());

    ASSERT_TRUE(field().becomeFirstResponder());
    settle();
    window->layoutIfNeeded();
    const auto onText = field().convertPointTo(
        {field().bounds().size.width / 4, field().bounds().size.height / 2}, nullptr);
    EXPECT_GT(drag(onText, 150, 10, 0.016), 0);
    EXPECT_FALSE(field().isFirstResponder()) << "the opening pan ends the composer's editing";
    settle(std::chrono::milliseconds(600));
    EXPECT_TRUE(screen->isSiderOpen()) << "a quick flick opens over the composer";
    TouchIntention::clock() = savedClock;
}

// In voice input a hold on the prompt field is hold-to-talk, and the side pan waits for it to fail:
// a quick flick there moves nothing while hold-to-talk may still begin. In text input the same flick
// slides the conversation at once and opens the sidebar.
TEST_F(SessionScreen, TheSidePanWaitsForHoldToTalkOnThePromptField) {
    showScreen();
    const auto savedClock = TouchIntention::clock();
    TouchIntention::clock() = [this] { return touchTime; };
    // A flick whose first moves come before hold-to-talk's press duration is over; the finger is then
    // taken away by the system, so no recording starts. Gives the offset under the moving finger.
    const auto flickOffset = [&] {
        window->layoutIfNeeded();
        auto& face = *composer().promptInputView();
        const auto frame = face.convertRectTo(face.bounds(), nullptr);
        const UIKit::CGPoint start{frame.minX() + 20, frame.midY()};
        window->sendTouch(1, UIKit::UITouchPhase::began, start, touchTime);
        window->sendTouch(1, UIKit::UITouchPhase::moved, {start.x + 30, start.y}, touchTime + 0.0003);
        window->sendTouch(1, UIKit::UITouchPhase::moved, {start.x + 60, start.y}, touchTime + 0.0006);
        window->layoutIfNeeded();
        const auto offset = mainOffset();
        window->sendTouch(1, UIKit::UITouchPhase::cancelled, {start.x + 60, start.y}, touchTime + 0.0007);
        touchTime += 1;
        settle(std::chrono::milliseconds(600));
        return offset;
    };
    EXPECT_GT(flickOffset(), 0) << "text input: the pan takes the flick";
    ASSERT_TRUE(screen->isSiderOpen()) << "and the fling opens the sidebar";
    // The mask's part beside the sidebar takes the tap that closes it.
    const UIKit::CGPoint beside{(300 + window->bounds().size.width) / 2, window->bounds().size.height / 2};
    window->sendTouch(1, UIKit::UITouchPhase::began, beside, touchTime);
    window->sendTouch(1, UIKit::UITouchPhase::ended, beside, touchTime + 0.05);
    touchTime += 1;
    settle(std::chrono::milliseconds(600));
    ASSERT_FALSE(screen->isSiderOpen());

    ASSERT_TRUE(tap(*composer().actionAreaView()->primaryButtons().voice));
    ASSERT_EQ(context->inputMode.wrappedValue(), AccountContext::InputMode::voice);
    EXPECT_EQ(flickOffset(), 0) << "voice input: the pan waits for hold-to-talk";
    EXPECT_FALSE(screen->isSiderOpen());

    // Only the prompt field's hold waits; the action bar's does not, nor any hold once signed out.
    auto& pan = *screen->sideGesture();
    EXPECT_FALSE(pan.requiresFailureOf(*composer().actionBarVoiceGesture()));
    AccountManager::shared().logout(context.get());
    EXPECT_FALSE(pan.requiresFailureOf(*composer().inputFieldVoiceGesture())) << "signed out";
    TouchIntention::clock() = savedClock;
}

// Sending into a shared conversation whose fork fails changes nothing and shows nothing: the shared
// conversation stays open.
TEST_F(SessionScreen, AFailedForkOfASharedConversationStaysQuiet) {
    const auto source = conversations->addSession(std::string("Trip"));
    const auto m1 = conversations->addMessage(source, "USER", "Where to?");
    const auto m2 = conversations->addMessage(source, "ASSISTANT", "Lisbon.");
    showScreen();
    const auto created = run([a = context->api, source, m1, m2] { return a->shareCreate(source, {m1, m2}); });
    ASSERT_TRUE(created);
    // The link as the scene hands it over.
    LaunchTaskPool::shared().handle("vtrl://chat/share?share_id=" + created->decodeBizData()->share_id);
    ASSERT_TRUE(runFrames([&] { return current() && current()->type == AppModels::SessionType::sharePreview; }));
    const auto preview = current();
    server.route("POST", "/api/v0/share/fork",
                 [](const LocalService::Request&) { return LocalService::envelopeResponse("down", 503); });
    clearToast();
    send("And then?");
    ASSERT_TRUE(runFrames([&] { return server.requestsTo("/api/v0/share/fork").size() == 1; }));
    settle();
    EXPECT_EQ(shownToastText(), "");
    EXPECT_EQ(current(), preview);
    EXPECT_EQ(preview->chatState.wrappedValue(), AppModels::Session::ChatState::idle);
}

}  // namespace SessionScreenTests
