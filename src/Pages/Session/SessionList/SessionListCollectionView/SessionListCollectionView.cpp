/*
 * Feeds grouped conversations to a diffable collection view and handles its scrolling. apply first
 * brings the sections into line, then rebuilds each section's rows beneath a root item, and at
 * last may scroll to the group of a conversation that moved. Coming near the end of the content
 * starts a load, whose result sets or clears a waiting time that later scrolls must respect.
 * Closures kept by the list or run later hold it weakly. Lists have to come from make, since
 * install needs an object that a shared_ptr already owns.
 */
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCollectionView.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/NSCollectionLayoutBoundarySupplementaryItem.hpp"
#include "platform/uikit/NSCollectionLayoutSection.hpp"
#include "platform/uikit/UICollectionLayoutListConfiguration.hpp"
#include "platform/uikit/UICollectionViewCompositionalLayout.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCell.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListFooter.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListHeader.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListVirtualRootCell.hpp"
#include "src/Pages/Session/SessionList/SessionListOperation.hpp"
#include "src/Pages/Session/SessionList/SessionListViewModel.hpp"

#include <algorithm>
#include <chrono>

namespace {

std::shared_ptr<UIKit::NSCollectionLayoutSection> sessionListSection(
    const UIKit::NSCollectionLayoutEnvironment& environment) {
    UIKit::UICollectionLayoutListConfiguration configuration(
        UIKit::UICollectionLayoutListConfiguration::Appearance::plain);
    configuration.showsSeparators = false;
    configuration.backgroundColor = UIKit::UIColor::clear();
    auto section = UIKit::NSCollectionLayoutSection::list(configuration, environment);
    // Header and footer share this size: the full width and a height of 16 that is only an
    // estimate until the views are measured.
    const UIKit::NSCollectionLayoutSize size{UIKit::NSCollectionLayoutDimension::fractionalWidth(1),
                                             UIKit::NSCollectionLayoutDimension::estimated(16)};
    UIKit::NSCollectionLayoutBoundarySupplementaryItem header(
        size, UIKit::UICollectionElementKindSectionHeader, UIKit::NSRectAlignment::top);
    header.pinToVisibleBounds = true;
    // Keeps the pinned header above the rows that scroll beneath it.
    header.zIndex = 1000;
    UIKit::NSCollectionLayoutBoundarySupplementaryItem footer(
        size, UIKit::UICollectionElementKindSectionFooter, UIKit::NSRectAlignment::bottom);
    section->boundarySupplementaryItems = {header, footer};
    return section;
}

// A null section counts as not pinned.
bool isPinnedSection(const SessionManager::SectionRef& section) {
    return section && section->type.wrappedValue().isPinned();
}

}  // namespace

// The list's own delegate: the scroll callbacks reach the list.
struct SessionListCollectionView::ScrollWatcher : UIKit::UICollectionViewDelegate {
    // The back reference is a plain one, so list and watcher don't keep each other alive; the
    // watcher must therefore not be used after the list is gone.
    explicit ScrollWatcher(SessionListCollectionView& list) : list(list) {}
    void scrollViewDidScroll(UIKit::UIScrollView&) override { list.scrollViewDidScroll(); }
    void scrollViewWillBeginDragging(UIKit::UIScrollView&) override { list.loadMoreGestureBegan(); }
    SessionListCollectionView& list;
};

std::shared_ptr<SessionListCollectionView> SessionListCollectionView::make(
    std::shared_ptr<SessionListViewModel> vm, std::weak_ptr<SessionListOperation> delegate) {
    auto list = std::make_shared<SessionListCollectionView>(std::move(vm), std::move(delegate));
    // A separate step because weak_from_this is still empty inside the constructor, and both the
    // data source and the refresh action rely on it.
    list->install();
    return list;
}

// The layout's closure captures nothing, as the base class is built before the list's own members
// exist. Without a view model the width publisher is a separate subject holding 0, so headers and
// cells still have a width to read.
SessionListCollectionView::SessionListCollectionView(std::shared_ptr<SessionListViewModel> vm,
                                                     std::weak_ptr<SessionListOperation> delegate)
    : UIKit::UICollectionView(UIKit::CGRect{},
                              UIKit::UICollectionViewCompositionalLayout::make(
                                  [](int, const UIKit::NSCollectionLayoutEnvironment& environment) {
                                      return sessionListSection(environment);
                                  })),
      vm_(std::move(vm)),
      delegate_(std::move(delegate)),
      horizontalSizePublisher_(vm_ ? vm_->horizontalSizePublisher
                                   : Combine::CurrentValueSubject<UIKit::CGFloat>(0)) {}

void SessionListCollectionView::install() {
    // The list holds the watcher in a member of its own, so its life doesn't depend on how the
    // delegate property refers to it.
    scrollWatcher_ = std::make_shared<ScrollWatcher>(*this);
    delegate = scrollWatcher_;
    registerSupplementaryClass<Header>(UIKit::UICollectionElementKindSectionHeader, "Header");
    registerSupplementaryClass<Footer>(UIKit::UICollectionElementKindSectionFooter, "Footer");
    registerClass<Cell>("Cell");
    registerClass<VirtualRootCell>("VirtualRootCell");
    // Called for its effect: it creates the data source now, after the classes it dequeues have
    // been registered.
    collectionViewDataSource();
    auto control = UIKit::UIRefreshControl::make();
    // The list holds the control and the control holds this action, so a strong pointer here would
    // close a cycle.
    const std::weak_ptr<SessionListCollectionView> weak =
        std::static_pointer_cast<SessionListCollectionView>(weak_from_this().lock());
    control->addAction(
        [weak](UIKit::UIControl&) {
            if (const auto list = weak.lock()) list->refresh();
        },
        UIKit::UIControlEvents::valueChanged);
    setRefreshControl(control);
}

SessionListCollectionView::DataSource& SessionListCollectionView::collectionViewDataSource() {
    // Created once; replacing it would drop the sections and rows already applied.
    if (dataSource_) return *dataSource_;
    const auto self = std::static_pointer_cast<SessionListCollectionView>(weak_from_this().lock());
    const std::weak_ptr<SessionListCollectionView> weak = self;
    dataSource_ = DataSource::make(
        self,
        [weak](UIKit::UICollectionView& view, UIKit::IndexPath path,
               const SectionSnapshotItem& item) -> std::shared_ptr<UIKit::UICollectionViewCell> {
            const auto list = weak.lock();
            if (!list) return nullptr;
            // The root only exists so that a section's rows can be collapsed and expanded under
            // it, so its cell gets no session or delegate.
            if (item.kind == SectionSnapshotItem::Kind::root)
                return view.dequeue<VirtualRootCell>("VirtualRootCell", path);
            auto cell = view.dequeue<Cell>("Cell", path);
            if (list->vm_) cell->configure(item.session, list->vm_->currentSession);
            // Set at each dequeue, because a cell may be new or reused.
            cell->delegate = list->delegate_;
            cell->viewModel = list->vm_;
            return cell;
        });
    dataSource_->supplementaryViewProvider =
        [weak](UIKit::UICollectionView& view, const std::string& kind,
               UIKit::IndexPath path) -> std::shared_ptr<UIKit::UICollectionReusableView> {
        const auto list = weak.lock();
        if (!list) return nullptr;
        if (kind == UIKit::UICollectionElementKindSectionHeader) {
            // The header is found by position, so the section is asked of the data source at this
            // moment; a position it no longer knows gives no header.
            const auto section = list->dataSource_->sectionIdentifierForIndex(path.section);
            if (!section) return nullptr;
            auto header = std::dynamic_pointer_cast<Header>(
                view.dequeueReusableSupplementaryView(kind, "Header", path));
            if (header) header->configure(*section, list->horizontalSizePublisher_);
            return header;
        }
        if (kind == UIKit::UICollectionElementKindSectionFooter)
            return view.dequeueReusableSupplementaryView(kind, "Footer", path);
        return nullptr;
    };
    return *dataSource_;
}

void SessionListCollectionView::apply(const SessionManager::GroupList& groups,
                                      const SessionManager::SessionListSource& source) {
    auto& data = collectionViewDataSource();
    auto snapshot = data.snapshot();
    // Nothing shown and nothing to show. Empty groups with sections still on screen go on, so that
    // those sections are removed.
    if (groups.empty() && snapshot.numberOfSections() == 0) return;

    // The conversation to keep in view, and where its row was.
    std::shared_ptr<AppModels::Session> target;
    std::optional<UIKit::IndexPath> oldPath;
    const std::string* targetId = nullptr;
    // Only a rename or a streamed answer names a conversation to follow; for other sources
    // targetId stays null and the list doesn't scroll. It points into source, which outlives this
    // call.
    if (const auto* rename = std::get_if<SessionManager::SessionListSource::Rename>(&source.value))
        targetId = &rename->sessionId;
    if (const auto* stream = std::get_if<SessionManager::SessionListSource::Stream>(&source.value))
        targetId = &stream->sessionId;
    if (targetId) {
        for (const auto& group : groups) {
            const auto found = std::find_if(group.sessions.begin(), group.sessions.end(),
                                            [&](const auto& session) { return session->id == *targetId; });
            if (found != group.sessions.end()) {
                target = *found;
                break;
            }
        }
        // Has to be read before the new snapshots are applied, since the old position can't be
        // recovered afterwards.
        if (target)
            oldPath =
                data.indexPathForItemIdentifier(SectionSnapshotItem::sessionRow(target->pinned, target));
    }

    // The sections first: the ones that left go, new ones are appended, then all stand in order.
    std::vector<SessionManager::SectionRef> wanted;
    wanted.reserve(groups.size());
    for (const auto& group : groups) wanted.push_back(group.section);
    for (const auto& section : snapshot.sectionIdentifiers()) {
        if (std::find(wanted.begin(), wanted.end(), section) == wanted.end())
            snapshot.deleteSections({section});
    }
    for (const auto& section : wanted) {
        // A snapshot may hold an identifier once only, so sections already present are not
        // appended again.
        if (!snapshot.indexOfSection(section)) snapshot.appendSections({section});
    }
    // Moves each wanted section behind the last one, so after a full pass they stand in the wanted
    // order. From A, B, C to C, A, D: B was deleted and D appended, giving A, C, D; moving C gives
    // A, D, C, moving A gives D, C, A, moving D gives C, A, D. A section that is already last is
    // skipped, as it can't be moved after itself.
    for (const auto& section : wanted) {
        const auto sections = snapshot.sectionIdentifiers();
        if (!sections.empty() && sections.back() != section)
            snapshot.moveSectionAfter(section, sections.back());
    }
    // Applied before any rows, so each section snapshot below finds its section in its final
    // place.
    data.apply(std::move(snapshot), true);

    // Then each section's rows, under its root.
    for (const auto& group : groups) {
        auto sectionSnapshot = data.snapshotForSection(group.section);
        const bool pinned = isPinnedSection(group.section);
        const auto root = SectionSnapshotItem::root(group.section);
        // Removing the root takes its child rows with it, so the section is rebuilt from empty and
        // no row is added twice.
        if (!sectionSnapshot.rootItems().empty()) sectionSnapshot.deleteItems({root});
        sectionSnapshot.append({root});
        std::vector<SectionSnapshotItem> rows;
        rows.reserve(group.sessions.size());
        for (const auto& session : group.sessions)
            rows.push_back(SectionSnapshotItem::sessionRow(pinned, session));
        sectionSnapshot.append(rows, root);
        if (!pinned) {
            // Rows under a collapsed root don't show, and only pinned sections can be collapsed.
            sectionSnapshot.expand({root});
            data.applySectionSnapshot(sectionSnapshot, group.section, true);
            continue;
        }
        const bool wasExpanded = sectionSnapshot.isExpanded(root);
        const auto type = group.section->type.wrappedValue();
        const auto* pinnedType = type.pinned();
        if (pinnedType && pinnedType->collapsed) {
            sectionSnapshot.collapse({root});
        } else {
            sectionSnapshot.expand({root});
        }
        // Raised before the animated apply; finishPinnedApply lowers it after a hold once the
        // animation has completed.
        isInCollapseAnimation_ = true;
        const std::weak_ptr<SessionListCollectionView> weak =
            std::static_pointer_cast<SessionListCollectionView>(weak_from_this().lock());
        data.applySectionSnapshot(sectionSnapshot, group.section, true, [weak, wasExpanded] {
            if (const auto list = weak.lock()) list->finishPinnedApply(wasExpanded);
        });
    }

    // Keep the moved conversation's group in view.
    if (!target || !oldPath) return;
    // Asked again after the snapshots were applied. If the row has gone or stands where it was,
    // there is nothing to follow.
    const auto newPath =
        data.indexPathForItemIdentifier(SectionSnapshotItem::sessionRow(target->pinned, target));
    if (!newPath || *newPath == *oldPath) return;
    // Aims at the top row of a group, not at the conversation itself. A pinned conversation leads
    // to section 0; an unpinned one to section 1 when section 0 is the pinned group, else to
    // section 0.
    UIKit::IndexPath destination{0, 0};
    if (!target->pinned) {
        const auto first = data.sectionIdentifierForIndex(0);
        destination = UIKit::IndexPath{first && isPinnedSection(*first) ? 1 : 0, 0};
    }
    const auto visible = indexPathsForVisibleItems();
    if (std::find(visible.begin(), visible.end(), destination) != visible.end()) return;
    // Scrolling to a path that doesn't exist is an error, so the item is checked first.
    if (data.itemIdentifierForIndexPath(destination))
        scrollToItem(destination, UIKit::UICollectionViewScrollPosition::top, true);
}

void SessionListCollectionView::finishPinnedApply(bool wasExpanded) {
    // The content height may have changed without any scrolling, so the check for the end of the
    // list is run by hand.
    if (wasExpanded) scrollViewDidScroll();
    // Only the latest apply may lower the flag. If a second one finishes during the first one's
    // hold, the first timer carries 1, finds 2 and leaves the flag alone; the second timer lowers
    // it.
    const auto serial = ++pinnedApplies_;
    const std::weak_ptr<SessionListCollectionView> weak =
        std::static_pointer_cast<SessionListCollectionView>(weak_from_this().lock());
    after()(collapseAnimationHold, [weak, serial] {
        const auto list = weak.lock();
        if (list && list->pinnedApplies_ == serial) list->isInCollapseAnimation_ = false;
    });
}

void SessionListCollectionView::scrollViewDidScroll() {
    const UIKit::CGFloat viewportEnd = contentOffset().y + frame().size.height;
    // With content 2000 high, a frame of 800 and an offset of 1000, viewportEnd is 1800, so a load
    // is due if loadMoreDistance is more than 200.
    if (!(contentSize().height - loadMoreDistance < viewportEnd)) return;
    const auto operation = delegate_.lock();
    if (!operation || !loadMoreAllowed()) return;
    const std::weak_ptr<SessionListCollectionView> weak =
        std::static_pointer_cast<SessionListCollectionView>(weak_from_this().lock());
    // The operation is captured strongly to last through the load, the list weakly so that a
    // pending load doesn't keep it alive.
    Concurrency::spawnOnMainActor([operation, weak]() -> Concurrency::Task<void> {
        const bool loaded = co_await operation->loadMoreSessions();
        if (const auto list = weak.lock()) list->loadMoreFinished(loaded);
    });
}

bool SessionListCollectionView::loadMoreAllowed() const {
    if (!loadMoreFailedAt_) return true;
    // After a failure, either a new drag by the user or the end of the wait permits another try;
    // otherwise each scroll callback near the end would repeat the failing request.
    return gestureSinceFailure_ || clock()() - *loadMoreFailedAt_ >= loadMoreBackoff_;
}

// Reached from the start of a drag only, so scrolling done by code doesn't lift the wait.
void SessionListCollectionView::loadMoreGestureBegan() {
    if (loadMoreFailedAt_) gestureSinceFailure_ = true;
}

void SessionListCollectionView::loadMoreFinished(bool loaded) {
    if (loaded) {
        loadMoreFailedAt_.reset();
        // Back to 0, so that the next failure starts again from the shortest wait.
        loadMoreBackoff_ = 0;
        gestureSinceFailure_ = false;
        return;
    }
    // Doubles the wait within its bounds. From 0 the clamp gives the shortest wait; with bounds of
    // 1 and 10, for example, repeated failures would wait 1, 2, 4, 8, then 10 each time.
    loadMoreBackoff_ = std::clamp(loadMoreBackoff_ * 2, firstLoadMoreBackoff, longestLoadMoreBackoff);
    loadMoreFailedAt_ = clock()();
    // Drags begun before this failure don't count; it takes a new one to skip the wait.
    gestureSinceFailure_ = false;
}

void SessionListCollectionView::refresh() {
    // Puts the control behind the other subviews, so the rows aren't covered by it.
    if (const auto control = refreshControl()) sendSubviewToBack(*control);
    const auto operation = delegate_.lock();
    const std::weak_ptr<SessionListCollectionView> weak =
        std::static_pointer_cast<SessionListCollectionView>(weak_from_this().lock());
    Concurrency::spawnOnMainActor([operation, weak]() -> Concurrency::Task<void> {
        // Without an operation the task goes straight on to endRefreshing, so the spinner doesn't
        // keep turning.
        if (operation) co_await operation->refreshSessions();
        if (const auto list = weak.lock()) {
            if (const auto control = list->refreshControl()) control->endRefreshing();
        }
    });
}

// Returns a reference to one function shared by all lists, so assigning to it changes the time
// source for each of them. A replacement has to count in seconds and not run backwards, as
// loadMoreAllowed subtracts two readings.
std::function<double()>& SessionListCollectionView::clock() {
    static std::function<double()> clock = [] { return Concurrency::currentMediaTime(); };
    return clock;
}

// Shared and replaceable in the same way as clock.
std::function<void(double, std::function<void()>)>& SessionListCollectionView::after() {
    static std::function<void(double, std::function<void()>)> after = [](double seconds,
                                                                         std::function<void()> job) {
        // Turns fractional seconds into whole nanoseconds: 0.25 becomes 250,000,000, and anything
        // below a nanosecond is cut off.
        const auto delay =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
        Concurrency::MainActor::postAfter(delay, std::move(job));
    };
    return after;
}
