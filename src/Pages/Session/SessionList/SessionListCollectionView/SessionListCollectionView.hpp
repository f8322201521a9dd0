#pragma once

#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/uikit/UICollectionView.hpp"
#include "platform/uikit/UICollectionViewDelegate.hpp"
#include "platform/uikit/UICollectionViewDiffableDataSource.hpp"
#include "platform/uikit/UIRefreshControl.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListSectionSnapshotItem.hpp"
#include "src/app/Account/SessionManager.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SessionListOperation;
class SessionListViewModel;
class SessionListCell;
class SessionListHeader;
class SessionListFooter;
class SessionListVirtualRootCell;

// The sidebar's list: one section per group of the session manager, a header with the group's
// title, an invisible root row under which the group's conversations hang, one row per
// conversation and a small footer. It turns every published grouping into animated changes, section
// by section, collapses and expands the pinned group, keeps a retitled or streamed conversation in
// view, asks for the next page near the end and offers pull-to-refresh. Main thread.
class SessionListCollectionView : public UIKit::UICollectionView {
  public:
    using Cell = SessionListCell;
    using Header = SessionListHeader;
    using Footer = SessionListFooter;
    using VirtualRootCell = SessionListVirtualRootCell;
    using SectionSnapshotItem = SessionListSectionSnapshotItem;
    using DataSource =
        UIKit::UICollectionViewDiffableDataSource<SessionManager::SectionRef, SectionSnapshotItem>;

    // Creates the list for the view model and the operation delegate (held weakly).
    static std::shared_ptr<SessionListCollectionView> make(std::shared_ptr<SessionListViewModel> vm,
                                                           std::weak_ptr<SessionListOperation> delegate);
    SessionListCollectionView(std::shared_ptr<SessionListViewModel> vm,
                              std::weak_ptr<SessionListOperation> delegate);
    std::string_view className() const override { return "SessionListCollectionView"; }

    const std::shared_ptr<SessionListViewModel>& vm() const { return vm_; }
    const std::weak_ptr<SessionListOperation>& sessionCellOperatoinDelegate() const { return delegate_; }
    const Combine::CurrentValueSubject<UIKit::CGFloat>& horizontalSizePublisher() const {
        return horizontalSizePublisher_;
    }
    bool isInCollapseAnimation() const { return isInCollapseAnimation_; }
    DataSource& collectionViewDataSource();

    // Brings the list to the groups; the source says why they changed.
    virtual void apply(const SessionManager::GroupList& groups,
                       const SessionManager::SessionListSource& source);
    // The load-more rule. After a failed page it asks again only once the user starts a new drag,
    // or once the back-off has passed (two seconds, doubling up to thirty).
    void scrollViewDidScroll();
    // Pull-to-refresh.
    void refresh();

    // How close to the end (points) the next page is asked for, and how long after a pinned apply
    // the pinned header keeps ignoring taps.
    static constexpr UIKit::CGFloat loadMoreDistance = 88;
    static constexpr double collapseAnimationHold = 0.2;
    static constexpr double firstLoadMoreBackoff = 2;
    static constexpr double longestLoadMoreBackoff = 30;

    // The media clock of the back-off and the main-queue timer of the collapse hold (tests replace
    // them).
    static std::function<double()>& clock();
    static std::function<void(double seconds, std::function<void()> job)>& after();

  private:
    struct ScrollWatcher;
    void install();
    void finishPinnedApply(bool wasExpanded);
    bool loadMoreAllowed() const;
    void loadMoreGestureBegan();
    void loadMoreFinished(bool loaded);

    std::shared_ptr<SessionListViewModel> vm_;
    std::weak_ptr<SessionListOperation> delegate_;
    Combine::CurrentValueSubject<UIKit::CGFloat> horizontalSizePublisher_;
    bool isInCollapseAnimation_ = false;
    std::shared_ptr<DataSource> dataSource_;
    std::shared_ptr<ScrollWatcher> scrollWatcher_;
    // Counts the pinned applies, so that only the last one's hold ends the collapse animation.
    std::uint64_t pinnedApplies_ = 0;
    std::optional<double> loadMoreFailedAt_;
    double loadMoreBackoff_ = 0;
    bool gestureSinceFailure_ = false;
};
