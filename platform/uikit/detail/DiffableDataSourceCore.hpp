#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/uikit/IndexPath.hpp"
#include "platform/uikit/NSDiffableDataSourceSnapshot.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit::detail {

// What the table's and the collection's diffable data sources share: the current snapshot, applying
// a new one to the view (keeping the cells of items that stay), the identifier lookups and the cell
// provider. View is UITableView or UICollectionView, Cell the matching cell type.
template <class View, class Cell, class SectionId, class ItemId>
class DiffableDataSourceCore {
  public:
    using Snapshot = NSDiffableDataSourceSnapshot<SectionId, ItemId>;
    using CellProvider = std::function<std::shared_ptr<Cell>(View&, IndexPath, const ItemId&)>;

    const Snapshot& currentSnapshot() const { return snapshot_; }
    Snapshot snapshot() const { return snapshot_; }
    // The completion always runs: after the animation, or on the next turn of the clock without
    // one, also when the view has gone or nothing changed.
    void apply(Snapshot snapshot, bool animatingDifferences = true, std::function<void()> completion = {}) {
        willApply(snapshot);
        const DiffableChanges changes = diffableChanges(snapshot_, snapshot);
        snapshot.clearReloads();
        snapshot_ = std::move(snapshot);
        if (auto view = view_.lock()) update(*view, changes, animatingDifferences && UIView::areAnimationsEnabled());
        finish(animatingDifferences, std::move(completion));
    }
    void applySnapshotUsingReloadData(Snapshot snapshot, std::function<void()> completion = {}) {
        willApply(snapshot);
        snapshot.clearReloads();
        snapshot_ = std::move(snapshot);
        if (auto view = view_.lock()) {
            view->reloadData();
            view->layoutIfNeeded();
        }
        finish(false, std::move(completion));
    }

    std::optional<ItemId> itemIdentifierForIndexPath(IndexPath p) const {
        return snapshot_.itemIdentifierAt(p);
    }
    std::optional<IndexPath> indexPathForItemIdentifier(const ItemId& item) const {
        return snapshot_.indexPathForItem(item);
    }
    std::optional<SectionId> sectionIdentifierForIndex(int index) const {
        return snapshot_.sectionIdentifierAt(index);
    }

  protected:
    DiffableDataSourceCore(const std::shared_ptr<View>& view, CellProvider provider)
        : view_(view), provider_(std::move(provider)) {}
    virtual ~DiffableDataSourceCore() = default;

    // Hands the changes to the view; a source whose view animates its rows overrides it.
    virtual void update(View& view, const DiffableChanges& changes, bool /*animated*/) {
        std::set<IndexPath> again = changes.reloaded;
        again.insert(changes.reconfigured.begin(), changes.reconfigured.end());
        view.reloadKeeping(changes.kept, again);
        view.layoutIfNeeded();
    }
    // Before a snapshot becomes current.
    virtual void willApply(const Snapshot& /*next*/) {}

    int sectionCount() const { return snapshot_.numberOfSections(); }
    int itemCount(int section) const { return static_cast<int>(snapshot_.itemsAtSectionIndex(section).size()); }
    std::shared_ptr<Cell> provideCell(View& view, IndexPath p) const {
        const auto item = snapshot_.itemIdentifierAt(p);
        if (!item || !provider_) return nullptr;
        return provider_(view, p, *item);
    }

  private:
    static void finish(bool animated, std::function<void()> completion) {
        if (!completion) return;
        UIAnimationClock::schedule(animated ? 0.3 : 0, std::move(completion));
    }

    std::weak_ptr<View> view_;
    CellProvider provider_;
    Snapshot snapshot_;
};

}  // namespace UIKit::detail
