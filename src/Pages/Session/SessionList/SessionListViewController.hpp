#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "src/Pages/Session/SessionList/SessionListOperation.hpp"
#include "src/app/Account/SessionManager.hpp"

#include <functional>
#include <memory>
#include <optional>

class SessionListCollectionView;
class SessionListEmptyView;
class SessionListFooterView;
class SessionListViewModel;

// The sidebar screen: the signed-in account's conversations grouped in the list, the empty,
// loading or failure view in its place while there is no group, and the profile footer below. It
// carries out what the list and its rows ask: rename, delete, pin and unpin, collapse the pinned
// group, load more and refresh. Main thread.
class SessionListViewController : public UIKit::UIViewController, public SessionListOperation {
  public:
    using FooterView = SessionListFooterView;

    static std::shared_ptr<SessionListViewController> make(std::shared_ptr<SessionListViewModel> vm,
                                                           std::function<void()> onRequireLogin);
    SessionListViewController(std::shared_ptr<SessionListViewModel> vm, std::function<void()> onRequireLogin);
    std::string_view className() const override { return "SessionListViewController"; }

    void viewDidLoad() override;

    const std::shared_ptr<SessionListViewModel>& vm() const { return vm_; }
    const std::shared_ptr<SessionListCollectionView>& collectionView();
    const std::shared_ptr<SessionListEmptyView>& emptyView();
    const std::shared_ptr<FooterView>& footer();
    const Combine::CurrentValueSubject<bool>& hideEmptyView() const { return hideEmptyView_; }

    // SessionListOperation.
    void renameSession(const std::shared_ptr<AppModels::Session>& session) override;
    void deleteSession(const std::shared_ptr<AppModels::Session>& session) override;
    void setSessionPinned(const std::shared_ptr<AppModels::Session>& session, bool pinned) override;
    Concurrency::Task<bool> loadMoreSessions() override;
    Concurrency::Task<void> refreshSessions() override;

    void setPinnedSectionCollapsed(bool collapsed);

  private:
    using GroupData = SourcedData<SessionManager::GroupList, SessionManager::SessionListSource>;

    void build();
    void openProfile();
    void applyGroups(const GroupData& groups);

    std::shared_ptr<SessionListViewModel> vm_;
    std::shared_ptr<SessionListCollectionView> collectionView_;
    Combine::CurrentValueSubject<bool> hideEmptyView_{true};
    std::shared_ptr<SessionListEmptyView> emptyView_;
    std::optional<Combine::AnyCancellable> sessionListListener_;
    std::function<void()> onRequireLogin_;
    std::shared_ptr<FooterView> footer_;
};
