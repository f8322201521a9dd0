/*
 * Builds the sidebar screen and turns the requests of its list, empty view and footer into calls
 * on the signed-in account. Group changes arrive through one subscription to the account manager
 * and go to the list, then decide whether the empty view hides. Each operation looks the account
 * up when it is called, so nothing here stores an account between calls. Work that waits on the
 * service runs in tasks on the main actor; afterwards the session object is changed and the
 * session manager republishes. Child views hold the screen weakly, because the screen owns them.
 */
#include "src/Pages/Session/SessionList/SessionListViewController.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIAlertController.hpp"
#include "platform/uikit/UIImpactFeedbackGenerator.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UITextField.hpp"
#include "src/Pages/Profile/ProfileViewController.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCollectionView.hpp"
#include "src/Pages/Session/SessionList/SessionListEmptyView.hpp"
#include "src/Pages/Session/SessionList/SessionListFooterView.hpp"
#include "src/Pages/Session/SessionList/SessionListViewModel.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/events/VTEvent.hpp"
#include "src/events/VTEventSessions.hpp"
#include "src/foundation/TapGesture.hpp"
#include "src/network/Api.hpp"
#include "src/network/UnexpectedBizCodeToast.hpp"
#include "src/storage/SingleUserDatabase.hpp"

namespace {

// Null while nobody is signed in, so callers test the result before using it. The value is read
// afresh each time; a task that must stay with one account has to capture the returned pointer or
// its manager before it starts.
std::shared_ptr<AccountContext> currentAccount() {
    return AccountManager::shared().accountContext().wrappedValue();
}

}  // namespace

// The screen must be owned by a shared_ptr, as here: the view getters and the alerts take
// weak_from_this(), which is empty on an object that no shared_ptr owns and would leave their
// callbacks doing nothing.
std::shared_ptr<SessionListViewController> SessionListViewController::make(
    std::shared_ptr<SessionListViewModel> vm, std::function<void()> onRequireLogin) {
    return std::make_shared<SessionListViewController>(std::move(vm), std::move(onRequireLogin));
}

SessionListViewController::SessionListViewController(std::shared_ptr<SessionListViewModel> vm,
                                                     std::function<void()> onRequireLogin)
    : vm_(std::move(vm)), onRequireLogin_(std::move(onRequireLogin)) {}

// Creates the list on first use and returns the same one afterwards. The list gets the screen only
// as a weak SessionListOperation, since a strong pointer would form a cycle with collectionView_.
// A first call from the constructor would hand over an empty pointer for good.
const std::shared_ptr<SessionListCollectionView>& SessionListViewController::collectionView() {
    if (collectionView_) return collectionView_;
    const std::weak_ptr<SessionListOperation> operation =
        std::dynamic_pointer_cast<SessionListOperation>(weak_from_this().lock());
    collectionView_ = SessionListCollectionView::make(vm_, operation);
    collectionView_->setBackgroundColor(UIKit::UIColor::clear());
    return collectionView_;
}

// Created once, like the list. It shares hideEmptyView_, which applyGroups() later drives, and
// gets two actions: start a conversation, and refresh.
const std::shared_ptr<SessionListEmptyView>& SessionListViewController::emptyView() {
    if (emptyView_) return emptyView_;
    const std::weak_ptr<SessionListViewController> weak =
        std::static_pointer_cast<SessionListViewController>(weak_from_this().lock());
    emptyView_ = SessionListEmptyView::make(
        hideEmptyView_,
        [weak] {
            const auto screen = weak.lock();
            if (!screen) return;
            // Both the view model and its slide function may be unset; the haptic plays either
            // way.
            if (screen->vm_ && screen->vm_->slideToSession) screen->vm_->slideToSession();
            UIKit::UIImpactFeedbackGenerator haptic(UIKit::UIImpactFeedbackStyle::light);
            haptic.prepare();
            haptic.impactOccurred();
        },
        [weak] {
            if (!weak.lock()) return;
            const auto context = currentAccount();
            if (!context) return;
            // The task captures the manager and not the screen, so a refresh under way goes on
            // when the screen is released. It passes true here, while refreshSessions() below
            // passes false.
            Concurrency::spawnOnMainActor([manager = context->sessionManager]() -> Concurrency::Task<void> {
                co_await manager->refreshSessions(true);
            });
        });
    return emptyView_;
}

const std::shared_ptr<SessionListFooterView>& SessionListViewController::footer() {
    if (!footer_) footer_ = SessionListFooterView::make();
    return footer_;
}

void SessionListViewController::build() {
    emptyView();
    const auto& root = view();
    auto& list = *collectionView();
    auto& empty = *emptyView();
    auto& profile = *footer();
    // All three views join the root before the constraints are activated, since a constraint
    // between views needs a common ancestor. The empty view is added after the list because it
    // covers the same area and later siblings draw on top.
    root->addSubview(collectionView());
    root->addSubview(emptyView());
    root->addSubview(footer());
    for (UIKit::UIView* child : {static_cast<UIKit::UIView*>(&list), static_cast<UIKit::UIView*>(&empty),
                                 static_cast<UIKit::UIView*>(&profile)}) {
        // Otherwise UIKit would derive constraints from each child's frame, and these would
        // conflict with the ones below.
        child->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    auto& safe = root->safeAreaLayoutGuide();
    // The list has no bottom constraint of its own: it ends where the footer begins, and the
    // footer ends at the safe area. Nothing here sets the footer's height, so the footer must
    // supply it; without that the split between the two is ambiguous.
    UIKit::NSLayoutConstraint::activate({
        list.topAnchor().constraintEqualTo(safe.topAnchor()),
        list.leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        list.trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        empty.topAnchor().constraintEqualTo(list.topAnchor()),
        empty.leadingAnchor().constraintEqualTo(list.leadingAnchor()),
        empty.trailingAnchor().constraintEqualTo(list.trailingAnchor()),
        empty.bottomAnchor().constraintEqualTo(list.bottomAnchor()),
        profile.topAnchor().constraintEqualTo(list.bottomAnchor()),
        profile.leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        profile.trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        profile.bottomAnchor().constraintEqualTo(safe.bottomAnchor()),
    });
    const std::weak_ptr<SessionListViewController> weak =
        std::static_pointer_cast<SessionListViewController>(weak_from_this().lock());
    addTapGesture(profile, [weak] {
        if (const auto screen = weak.lock()) screen->openProfile();
    });
}

// The views are built before subscribing, so a group list delivered during sink() finds them in
// place. The subscription is kept in a member to last as long as the screen.
void SessionListViewController::viewDidLoad() {
    build();
    const std::weak_ptr<SessionListViewController> weak =
        std::static_pointer_cast<SessionListViewController>(weak_from_this().lock());
    sessionListListener_ = AccountManager::shared().sessionGroupListPublisher().sink([weak](const GroupData& groups) {
        if (const auto screen = weak.lock()) screen->applyGroups(groups);
    });
}

// The source travels with the groups so that the list knows why they changed. One group is enough
// to hide the empty view; with none, false is sent and it may show. Until the first delivery the
// subject holds true.
void SessionListViewController::applyGroups(const GroupData& groups) {
    collectionView()->apply(groups.data, groups.source);
    hideEmptyView_.send(!groups.data.empty());
}

// Without an account the tap asks for login instead, and does nothing if no login callback was
// given.
void SessionListViewController::openProfile() {
    if (!currentAccount()) {
        if (onRequireLogin_) onRequireLogin_();
        return;
    }
    const auto context = currentAccount();
    auto profile = ProfileViewControllerRoot::make(std::make_shared<ProfileViewController>(context));
    present(profile, true);
}

// Shows an alert with the current title filled in. Nothing changes on the session until the
// manager's call has returned a result.
void SessionListViewController::renameSession(const std::shared_ptr<AppModels::Session>& session) {
    const auto context = currentAccount();
    if (!context || !session) return;
    const auto title = session->title.wrappedValue();
    // A missing title and an empty one are treated alike: both start the field with the localized
    // initial title. That same text is reported as the old name when the rename is confirmed.
    const std::string initial =
        title && !title->empty() ? *title : Foundation::localizedString("sessionInitTitle");
    auto alert = UIKit::UIAlertController::make(Foundation::localizedString("renameSessionModalTitle"),
                                                std::nullopt, UIKit::UIAlertControllerStyle::alert);
    alert->addTextField([&initial](UIKit::UITextField& field) {
        field.setText(initial);
        field.setPlaceholder(Foundation::localizedString("newTitlePlaceHolder"));
        field.traits.returnKeyType = UIKit::UIReturnKeyType::done;
    });
    alert->addAction(
        UIKit::UIAlertAction::make(Foundation::localizedString("cancel"), UIKit::UIAlertActionStyle::cancel));
    // The alert owns its actions, so a strong pointer inside the handler would keep the alert
    // alive through itself.
    const std::weak_ptr<UIKit::UIAlertController> weakAlert = alert;
    const auto manager = context->sessionManager;
    alert->addAction(UIKit::UIAlertAction::make(
        Foundation::localizedString("done"), UIKit::UIAlertActionStyle::default_,
        [weakAlert, manager, session, initial](UIKit::UIAlertAction&) {
            const auto shown = weakAlert.lock();
            if (!shown || shown->textFields().empty()) return;
            const std::string text = shown->textFields().front()->text();
            VTEvent::trackSessionRenameClick(VTEvent::currentChatSessionId(), initial, text);
            Concurrency::spawnOnMainActor([manager, session, text]() -> Concurrency::Task<void> {
                const auto result = co_await manager->renameSession(session->id, text);
                // No result means the rename did not go through, so both title and time stay as
                // they were.
                if (!result) co_return;
                // The update time only moves forward. With a local time of 900 and a returned 1000
                // it becomes 1000 and the list is republished; with a returned 800 the time and
                // the list order stay, and only the title is set.
                if (result->first > session->updatedAt.timeIntervalSince1970()) {
                    session->updatedAt = Foundation::Date(result->first);
                    manager->republish(SessionManager::SessionListSource::rename(session->id));
                }
                session->title = std::optional<std::string>(result->second);
            });
        }));
    present(alert, true);
}

void SessionListViewController::deleteSession(const std::shared_ptr<AppModels::Session>& session) {
    if (!session) return;
    auto alert = UIKit::UIAlertController::make(Foundation::localizedString("sessionDeleteAlert"),
                                                std::nullopt, UIKit::UIAlertControllerStyle::alert);
    alert->addAction(
        UIKit::UIAlertAction::make(Foundation::localizedString("cancel"), UIKit::UIAlertActionStyle::cancel));
    const std::weak_ptr<SessionListViewController> weak =
        std::static_pointer_cast<SessionListViewController>(weak_from_this().lock());
    // Only the id goes into the handler, so an open alert does not keep the session alive. The
    // view model reports and sends the deletion.
    const std::string id = session->id;
    alert->addAction(UIKit::UIAlertAction::make(Foundation::localizedString("deleteSessionAction"),
                                                UIKit::UIAlertActionStyle::destructive,
                                                [weak, id](UIKit::UIAlertAction&) {
                                                    const auto screen = weak.lock();
                                                    if (screen && screen->vm_) screen->vm_->deleteSession(id);
                                                }));
    present(alert, true);
}

// The flag changes after the service accepts it, so a failed request needs no rollback. The task
// holds the context it began with, and its manager and database calls stay with that account even
// if another signs in meanwhile.
void SessionListViewController::setSessionPinned(const std::shared_ptr<AppModels::Session>& session,
                                                 bool pinned) {
    const auto context = currentAccount();
    if (!context || !session) return;
    Concurrency::spawnOnMainActor([context, session, pinned]() -> Concurrency::Task<void> {
        const auto api = context->api;
        const auto manager = context->sessionManager;
        auto response = co_await api->chatSessionUpdatePinned(session->id, pinned);
        if (!response) {
            response.error().showDefaultToast(false);
            co_return;
        }
        if (response->bizCode == 0) {
            session->pinned = pinned;
            const auto body = response->decodeBizData();
            // When the body cannot be decoded, the device's current time stands in for the
            // service's. The same value goes to the session and the database, which keeps the two
            // equal.
            const double updatedAt =
                body ? body->chat_session_updated_at : Foundation::Date::now().timeIntervalSince1970();
            session->updatedAt = Foundation::Date(updatedAt);
            manager->republish(SessionManager::SessionListSource::setPinned(session->id, pinned));
            if (const auto db = context->db) {
                // Stored in a task of its own, so the republished list does not wait for the
                // write. The write's result is ignored.
                Concurrency::spawnOnMainActor(
                    [db, id = session->id, pinned, updatedAt]() -> Concurrency::Task<void> {
                        (void)co_await db->updateSessionPinned(id, pinned, updatedAt);
                    });
            }
            co_return;
        }
        UnexpectedBizCodeToast::showCodeToast(*response);
        // For this code the session is also removed locally, after the toast; other non-zero codes
        // leave the list unchanged.
        if (response->bizCode == 1) {
            Concurrency::spawnOnMainActor([manager, id = session->id]() -> Concurrency::Task<void> {
                co_await manager->deleteLocalSession(id);
            });
        }
    });
}

// The manager's call gives no result that is used here, so success is read from the list status
// once it ends. Without an account the answer is true, because nothing failed.
Concurrency::Task<bool> SessionListViewController::loadMoreSessions() {
    const auto context = currentAccount();
    if (!context) co_return true;
    const auto manager = context->sessionManager;
    co_await manager->loadMoreSessions();
    co_return manager->listInfo().emptyViewStatus.wrappedValue() !=
        SessionManager::ListInfo::EmptyViewStatus::error;
}

Concurrency::Task<void> SessionListViewController::refreshSessions() {
    const auto context = currentAccount();
    if (!context) co_return;
    const auto manager = context->sessionManager;
    co_await manager->refreshSessions(false);
}

// The flag is set before republishing, so whoever regroups on that signal reads the new value.
void SessionListViewController::setPinnedSectionCollapsed(bool collapsed) {
    const auto context = currentAccount();
    if (!context) return;
    context->sessionManager->setPinnedCollapsed(collapsed);
    context->sessionManager->republish(SessionManager::SessionListSource::setCollapsed(collapsed));
}
