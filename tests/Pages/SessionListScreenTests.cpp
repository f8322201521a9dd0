// The sidebar's list screen of a signed-in account against the local service, driven by touches in
// a window: the groups it shows, pin and unpin, rename and delete through the row's context menu,
// the pinned group's collapse, the empty and failure views, loading more near the end with its
// back-off, row selection and the profile footer.
#include "tests/Pages/SessionListScreenFixture.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/UIAlertController.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIContextMenuInteraction.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/UITextField.hpp"
#include "src/Pages/Session/SessionList/SessionListFooterView.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "src/storage/SingleUserDatabase.hpp"
#include "tests/support/HostEvents.hpp"

#include <algorithm>

namespace SessionListScreenTests {

namespace {

std::shared_ptr<UIKit::UIButton> firstButton(const std::shared_ptr<UIKit::UIView>& view) {
    if (auto button = std::dynamic_pointer_cast<UIKit::UIButton>(view)) return button;
    for (const auto& sub : view->subviews()) {
        if (auto found = firstButton(sub)) return found;
    }
    return nullptr;
}

std::shared_ptr<UIKit::UIContextMenuInteraction> menuOf(SessionListCell& cell) {
    for (const auto& interaction : cell.wrapper()->interactions()) {
        if (auto menu = std::dynamic_pointer_cast<UIKit::UIContextMenuInteraction>(interaction)) return menu;
    }
    return nullptr;
}

}  // namespace

class SessionListScreen : public SessionListScreenFixture {
  protected:
    // Two pinned conversations and one in each dated group.
    void seedGroups() {
        service->addSession("Pinned older", true, today - 40 * day);
        service->addSession("Pinned newer", true, today - 100);
        service->addSession("This morning", false, today - 3600);
        service->addSession("Just now", false, today - 60);
        service->addSession("Last night", false, today - 14 * 3600);
        service->addSession("Last week", false, today - 6 * day);
        service->addSession("Late February", false, today - 25 * day);
        service->addSession("In January", false, today - 60 * day);
    }
    std::vector<std::string> pinnedInDatabase() {
        auto task =
            Concurrency::spawnDetached([db = context->db]() -> Concurrency::Task<std::vector<std::string>> {
                std::vector<std::string> pinned;
                for (const auto& row : co_await db->loadSessionList()) {
                    if (row.pinned) pinned.push_back(row.title);
                }
                co_return pinned;
            });
        EXPECT_TRUE(Concurrency::runUntilFinished(task));
        auto pinned = *task.result();
        std::sort(pinned.begin(), pinned.end());
        return pinned;
    }
    // Opens the row's menu and taps the entry with the title.
    void choose(const std::string& rowTitle, const std::string& entry) {
        const auto cell = row(rowTitle);
        ASSERT_TRUE(cell) << rowTitle;
        longPress(*cell->wrapper());
        const auto menu = menuOf(*cell);
        ASSERT_TRUE(menu && menu->isMenuPresented());
        const auto titles = menu->menuEntryTitles();
        const auto found = std::find(titles.begin(), titles.end(), entry);
        ASSERT_NE(found, titles.end()) << entry;
        tap(centreOf(*menu->menuEntryViews()[found - titles.begin()]));
        EXPECT_FALSE(menu->isMenuPresented());
    }
    std::shared_ptr<UIKit::UIAlertController> alert() {
        return std::dynamic_pointer_cast<UIKit::UIAlertController>(container->presentedViewController());
    }
};

// Pinned first, newest first, then today, yesterday, the rest of the last thirty days and the
// months before, each with its title; the footer names the account.
TEST_F(SessionListScreen, ShowsThePinnedGroupThenTheDatedGroups) {
    seedGroups();
    signIn();
    show();
    EXPECT_EQ(shown(),
              (std::vector<std::string>{
                  "# " + Foundation::localizedString("sessionGroupPinned"), "Pinned newer", "Pinned older",
                  "# " + Foundation::localizedString("sessionHistoryTimelineLabelToday"), "Just now",
                  "This morning", "# " + Foundation::localizedString("sessionHistoryTimelineLabelYesterday"),
                  "Last night", "# " + Foundation::localizedString("sessionHistoryTimelineLabel30days"),
                  "Last week", "# Feb 2025", "Late February", "# Jan 2025", "In January"}));
    EXPECT_TRUE(screen->emptyView()->isHidden());
    EXPECT_FALSE(screen->footer()->nameLabel()->text().empty());
    EXPECT_EQ(list()->frame().minY(), 59) << "under the safe area";
    EXPECT_EQ(screen->view()->frame().size.width, 300);
}

// "Pin" in the menu asks the service, moves the row to the top of the pinned group and stores it;
// "Unpin" takes it back to its day.
TEST_F(SessionListScreen, PinAndUnpinFromTheMenu) {
    seedGroups();
    signIn();
    show();
    choose("Last night", Foundation::localizedString("sessionPinAction"));
    ASSERT_TRUE(waitFor([&] { return server.requestsTo("/api/v0/chat_session/update_pinned").size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return shown()[1] == "Last night"; }));
    const auto lines = shown();
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"# " + Foundation::localizedString("sessionGroupPinned"),
                                        "Last night", "Pinned newer", "Pinned older"}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "# " + Foundation::localizedString("sessionHistoryTimelineLabelYesterday")),
              0)
        << "yesterday's only row left";
    settle();
    EXPECT_EQ(pinnedInDatabase(), (std::vector<std::string>{"Last night", "Pinned newer", "Pinned older"}));
    const auto pinnedOnService = [&] {
        int count = 0;
        for (const auto& session : service->sessions()) count += session.pinned ? 1 : 0;
        return count;
    };
    EXPECT_EQ(pinnedOnService(), 3);

    choose("Pinned older", Foundation::localizedString("sessionUnpinAction"));
    ASSERT_TRUE(waitFor([&] { return pinnedOnService() == 2; }));
    ASSERT_TRUE(waitFor([&] { return shown()[3] != "Pinned older"; }));
    settle();
    EXPECT_EQ(pinnedInDatabase(), (std::vector<std::string>{"Last night", "Pinned newer"}));
    EXPECT_TRUE(row("Pinned older")) << "its update time is now, so it heads today";
    EXPECT_EQ(shown()[4], "Pinned older");
}

// "Rename" opens an alert with the title in a text field; "Done" sends the new title and the row
// shows it. "Cancel" changes nothing.
TEST_F(SessionListScreen, RenameThroughTheAlert) {
    seedGroups();
    signIn();
    show();
    choose("Last week", Foundation::localizedString("renameSessionAction"));
    auto shownAlert = alert();
    ASSERT_TRUE(shownAlert);
    ASSERT_EQ(shownAlert->textFields().size(), 1u);
    EXPECT_EQ(shownAlert->textFields()[0]->text(), "Last week");
    shownAlert->buttonFor(*shownAlert->actions()[0])->sendActions(UIKit::UIControlEvents::touchUpInside);
    settle();
    EXPECT_FALSE(alert());
    EXPECT_TRUE(server.requestsTo("/api/v0/chat_session/update_title").empty());

    choose("Last week", Foundation::localizedString("renameSessionAction"));
    shownAlert = alert();
    ASSERT_TRUE(shownAlert);
    shownAlert->textFields()[0]->setText("Trip plans");
    shownAlert->buttonFor(*shownAlert->actions()[1])->sendActions(UIKit::UIControlEvents::touchUpInside);
    ASSERT_TRUE(waitFor([&] { return row("Trip plans") != nullptr; }));
    EXPECT_FALSE(row("Last week"));
    ASSERT_EQ(server.requestsTo("/api/v0/chat_session/update_title").size(), 1u);
    const auto sessions = service->sessions();
    EXPECT_TRUE(std::any_of(sessions.begin(), sessions.end(), [](const auto& s) {
        return s.title == std::optional<std::string>("Trip plans");
    }));
}

// The rename field takes the desktop's keys as the window delivers them: Ctrl+A selects the old
// title and Ctrl+V pastes the new one over it; Ctrl+Left goes back a word to type in place.
TEST_F(SessionListScreen, TheRenameFieldTakesTheEditingKeys) {
    seedGroups();
    signIn();
    show();
    choose("Last week", Foundation::localizedString("renameSessionAction"));
    const auto shownAlert = alert();
    ASSERT_TRUE(shownAlert);
    auto& field = *shownAlert->textFields()[0];
    Render::detail::HostInput input{1};
    double now = touchTime + 10;
    const auto send = [&](const VtTest::HostEvent& e) {
        input.handle(e, {&window}, now += 0.1);
        window.layoutIfNeeded();
    };
    const auto click = [&](const UIKit::UIView& view) {
        for (const auto& e : VtTest::hostClick(view, window)) send(e);
        settle();
    };
    click(field);
    ASSERT_TRUE(field.isEditing());
    UIKit::UIPasteboard::general().setString("Trip plans");
    send(VtTest::hostShortcut('a'));
    send(VtTest::hostShortcut('v'));
    EXPECT_EQ(field.text(), "Trip plans") << "the pasted title replaced the selected one";
    send(VtTest::hostKey(VtTest::HostKey::left, true));
    send(VtTest::hostText("ski "));
    EXPECT_EQ(field.text(), "Trip ski plans");
    click(*shownAlert->buttonFor(*shownAlert->actions()[1]));
    ASSERT_TRUE(waitFor([&] { return row("Trip ski plans") != nullptr; }));
    EXPECT_FALSE(row("Last week"));
}

// A conversation renamed far down the list moves to the top of today's group, and the list follows
// it there.
TEST_F(SessionListScreen, ARenamedConversationIsFollowedToTheTop) {
    for (int i = 0; i < 40; ++i)
        service->addSession("Old " + std::to_string(i), false, today - 3 * day - i * 3600);
    signIn();
    show();
    auto& view = *list();
    view.setContentOffset(
        {0, view.contentSize().height + view.adjustedContentInset().bottom - view.bounds().size.height});
    window.layoutIfNeeded();
    ASSERT_TRUE(row("Old 39"));
    ASSERT_FALSE(row("Old 0"));
    choose("Old 39", Foundation::localizedString("renameSessionAction"));
    const auto shownAlert = alert();
    ASSERT_TRUE(shownAlert);
    shownAlert->textFields()[0]->setText("Fresh");
    shownAlert->buttonFor(*shownAlert->actions()[1])->sendActions(UIKit::UIControlEvents::touchUpInside);
    ASSERT_TRUE(waitFor([&] { return view.numberOfSections() == 2; })) << "today's group appeared";
    UIKit::CADisplayLink::step(2);
    window.layoutIfNeeded();
    EXPECT_TRUE(row("Fresh")) << "scrolled to it";
    EXPECT_EQ(shown().front(), "# " + Foundation::localizedString("sessionHistoryTimelineLabelToday"));
    EXPECT_LT(view.contentOffset().y, 100);
}

// "Delete" asks first; confirmed, the row leaves the list, the service and the database.
TEST_F(SessionListScreen, DeleteThroughTheAlert) {
    seedGroups();
    signIn();
    show();
    choose("This morning", Foundation::localizedString("deleteSessionAction"));
    const auto shownAlert = alert();
    ASSERT_TRUE(shownAlert);
    EXPECT_EQ(shownAlert->title, Foundation::localizedString("sessionDeleteAlert"));
    shownAlert->buttonFor(*shownAlert->actions()[1])->sendActions(UIKit::UIControlEvents::touchUpInside);
    ASSERT_TRUE(waitFor([&] { return !row("This morning"); }));
    EXPECT_EQ(service->sessions().size(), 7u);
    settle();
    auto task = Concurrency::spawnDetached([db = context->db]() -> Concurrency::Task<std::size_t> {
        co_return (co_await db->loadSessionList()).size();
    });
    ASSERT_TRUE(Concurrency::runUntilFinished(task));
    EXPECT_EQ(*task.result(), 7u);
}

// More than ten pinned conversations: a tap on the pinned header folds them into it (its title
// counts them) and another unfolds them; the change is kept for the account.
TEST_F(SessionListScreen, ThePinnedHeaderFoldsMoreThanTen) {
    for (int i = 0; i < 11; ++i) service->addSession("Pin " + std::to_string(i), true, today - 100 - i);
    service->addSession("Loose", false, today - 200);
    signIn();
    show();
    auto header = std::dynamic_pointer_cast<SessionListHeader>(
        list()->supplementaryView(UIKit::UICollectionElementKindSectionHeader, {0, 0}));
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->arrowIcon()->isHidden());
    EXPECT_EQ(list()->numberOfItemsInSection(0), 12) << "the root and eleven rows";
    tap(centreOf(*header));
    EXPECT_EQ(list()->numberOfItemsInSection(0), 1);
    header = std::dynamic_pointer_cast<SessionListHeader>(
        list()->supplementaryView(UIKit::UICollectionElementKindSectionHeader, {0, 0}));
    EXPECT_EQ(header->label()->text(), LocalizedFormat::sessionGroupPinnedCollapsed(11));
    EXPECT_TRUE(context->sessionManager->pinInfo().pinnedCollapsed);
    EXPECT_TRUE(row("Loose"));
    tap(centreOf(*header));
    EXPECT_EQ(list()->numberOfItemsInSection(0), 1) << "taps wait out the fold's animation";
    advance(SessionListCollectionView::collapseAnimationHold);
    tap(centreOf(*header));
    EXPECT_EQ(list()->numberOfItemsInSection(0), 12);
    EXPECT_FALSE(context->sessionManager->pinInfo().pinnedCollapsed);
}

// Ten pinned conversations never fold: no arrow, and a tap on the header changes nothing.
TEST_F(SessionListScreen, TenPinnedDoNotFold) {
    for (int i = 0; i < 10; ++i) service->addSession("Pin " + std::to_string(i), true, today - 100 - i);
    signIn();
    show();
    const auto header = std::dynamic_pointer_cast<SessionListHeader>(
        list()->supplementaryView(UIKit::UICollectionElementKindSectionHeader, {0, 0}));
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->arrowIcon()->isHidden());
    advance(SessionListCollectionView::collapseAnimationHold);
    tap(centreOf(*header));
    advance(SessionListCollectionView::collapseAnimationHold);
    EXPECT_EQ(list()->numberOfItemsInSection(0), 11);
    EXPECT_FALSE(context->sessionManager->pinInfo().pinnedCollapsed);
}

// Without conversations the empty view invites a new chat.
TEST_F(SessionListScreen, AnEmptyListInvitesANewChat) {
    signIn();
    show();
    EXPECT_FALSE(screen->emptyView()->isHidden());
    EXPECT_EQ(screen->emptyView()->status(), SessionListEmptyView::Status::empty);
    int slides = 0;
    vm->slideToSession = [&] { ++slides; };
    const auto newChat = firstButton(screen->emptyView()->current());
    ASSERT_TRUE(newChat);
    tap(centreOf(*newChat));
    EXPECT_EQ(slides, 1);
}

// A failed first page shows the retry, whose tap loads the list.
TEST_F(SessionListScreen, AFailedFirstPageOffersARetry) {
    server.route("GET", "/api/v0/chat_session/fetch_page",
                 [](const LocalService::Request&) { return LocalService::envelopeResponse("oops", 500); });
    signIn();
    show();
    ASSERT_EQ(status(), SessionManager::ListInfo::EmptyViewStatus::error);
    EXPECT_FALSE(screen->emptyView()->isHidden());
    EXPECT_EQ(screen->emptyView()->status(), SessionListEmptyView::Status::error);
    const auto retry = firstButton(screen->emptyView()->current());
    ASSERT_TRUE(retry);

    service = std::make_unique<LocalService::ConversationService>(server, serviceOptions());
    service->addSession("Back again", false, today - 60);
    tap(centreOf(*retry));
    ASSERT_TRUE(waitFor([&] { return row("Back again") != nullptr; }));
    EXPECT_TRUE(screen->emptyView()->isHidden());
}

// Scrolled near the end the list asks for the next page; after a failure it asks again only after
// the back-off or a new drag.
TEST_F(SessionListScreen, LoadsMoreNearTheEndAndBacksOffAfterAFailure) {
    for (int i = 0; i < 230; ++i) service->addSession("s" + std::to_string(i), false, today - 100 - i * 10);
    signIn();
    show();
    const auto pages = [&] { return server.requestsTo("/api/v0/chat_session/fetch_page").size(); };
    ASSERT_EQ(pages(), 1u);
    auto& view = *list();
    const auto toEnd = [&](UIKit::CGFloat before) {
        window.layoutIfNeeded();
        const UIKit::CGFloat end =
            view.contentSize().height + view.adjustedContentInset().bottom - view.bounds().size.height;
        view.setContentOffset({0, end - before});
        window.layoutIfNeeded();
    };
    toEnd(SessionListCollectionView::loadMoreDistance + 40);
    settle();
    EXPECT_EQ(pages(), 1u) << "not near enough";
    toEnd(SessionListCollectionView::loadMoreDistance - 10);
    ASSERT_TRUE(waitFor([&] { return view.numberOfItemsInSection(0) > 150; }));
    EXPECT_EQ(pages(), 2u);

    server.route("GET", "/api/v0/chat_session/fetch_page",
                 [](const LocalService::Request&) { return LocalService::envelopeResponse("oops", 500); });
    toEnd(10);
    ASSERT_TRUE(waitFor([&] { return pages() == 3u; }));
    settle();
    toEnd(20);
    toEnd(5);
    settle();
    EXPECT_EQ(pages(), 3u) << "backing off";
    advance(SessionListCollectionView::firstLoadMoreBackoff);
    toEnd(6);
    ASSERT_TRUE(waitFor([&] { return pages() == 4u; }));
    settle();
    toEnd(7);
    advance(SessionListCollectionView::firstLoadMoreBackoff);
    toEnd(8);
    settle();
    EXPECT_EQ(pages(), 4u) << "the back-off doubled";
    view.delegate.lock()->scrollViewWillBeginDragging(view);
    toEnd(9);
    ASSERT_TRUE(waitFor([&] { return pages() == 5u; }));
}

// A tap on a row makes it current, marks it and slides to the conversation.
TEST_F(SessionListScreen, TappingARowSelectsIt) {
    seedGroups();
    signIn();
    show();
    vm->slideToMain = [this] { container->toggleSidebar(); };
    const auto cell = row("Last night");
    ASSERT_TRUE(cell);
    tap(centreOf(*cell));
    const auto current = context->sessionManager->sessionChanger().currentSession.wrappedValue();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->title.wrappedValue(), std::optional<std::string>("Last night"));
    EXPECT_TRUE(row("Last night")->isActive());
    EXPECT_FALSE(row("Just now")->isActive());
    EXPECT_FALSE(container->isSiderOpen());

    // The current row tapped again publishes nothing but still closes the sidebar.
    int published = 0;
    const auto subscription = context->sessionManager->sessionChanger().currentSession.sink(
        [&](const std::shared_ptr<AppModels::Session>&) { ++published; });
    container->openWithoutAnimation(true);
    window.layoutIfNeeded();
    ASSERT_TRUE(container->isSiderOpen());
    tap(centreOf(*row("Last night")));
    EXPECT_EQ(published, 1) << "only the value a subscriber gets at once";
    EXPECT_EQ(context->sessionManager->sessionChanger().currentSession.wrappedValue(), current);
    EXPECT_FALSE(container->isSiderOpen());
}

// The profile footer opens the profile sheet for an account; signed out it asks for a sign-in.
TEST_F(SessionListScreen, TheFooterOpensTheProfile) {
    signIn();
    show();
    tap(centreOf(*screen->footer()));
    const auto sheet = window.topPresentedViewController();
    ASSERT_TRUE(sheet && sheet != container);
    EXPECT_EQ(sheet->modalPresentationStyle, UIKit::UIModalPresentationStyle::formSheet);
    EXPECT_EQ(loginRequests, 0);
}

}  // namespace SessionListScreenTests
