#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/uikit/IndexPath.hpp"
#include "platform/uikit/NSDiffableDataSourceSnapshot.hpp"
#include "platform/uikit/UIAnimationClock.hpp"

namespace UIKit::detail {

// What the table's and the collection's diffable data sources share: the current snapshot, applying
// a new one to the view (keeping the cells of items that stay), the identifier lookups and the cell
// provider. View is UITableView or UICollectionView, Cell the matching cell type.
template <class View, class Cell, class SectionId, class ItemId>
class DiffableDataSourceCore {
  public:
    using Snapshot = NSDiffableDataSourceSnapshot<SectionId, ItemId>;
    using CellProvider = std::function<std::shared_ptr<Cell>(View&, IndexPath, const ItemId&)>;

    Snapshot snapshot() const { return snapshot_; }
    void apply(Snapshot snapshot, bool animatingDifferences = true, std::function<void()> completion = {}) {
        auto [kept, reloaded] = diffableChanges(snapshot_, snapshot);
        // Reconfigured rows keep their cells where the view can configure a cell in place; elsewhere
        // they are reloaded.
        std::vector<IndexPath> reconfigured;
        for (const auto& item : snapshot.reconfiguredItemIdentifiers()) {
            const auto p = snapshot.indexPathForItem(item);
            if (!p || reloaded.count(*p)) continue;
            if constexpr (requires(View& v) { v.reconfigureRows(reconfigured); }) reconfigured.push_back(*p);
            else reloaded.insert(*p);
        }
        snapshot.clearReloads();
        snapshot_ = std::move(snapshot);
        if (auto view = view_.lock()) {
            update(*view, kept, reloaded, animatingDifferences);
            if constexpr (requires(View& v) { v.reconfigureRows(reconfigured); }) {
                if (!reconfigured.empty()) {
                    view->reconfigureRows(reconfigured);
                    view->layoutIfNeeded();
                }
            }
        }
        finish(animatingDifferences, std::move(completion));
    }
    void applySnapshotUsingReloadData(Snapshot snapshot, std::function<void()> completion = {}) {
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
        const auto sections = snapshot_.sectionIdentifiers();
        if (index < 0 || index >= static_cast<int>(sections.size())) return std::nullopt;
        return sections[static_cast<std::size_t>(index)];
    }

  protected:
    DiffableDataSourceCore(const std::shared_ptr<View>& view, CellProvider provider)
        : view_(view), provider_(std::move(provider)) {}
    virtual ~DiffableDataSourceCore() = default;

    // Hands the changes to the view; a source whose view animates its rows overrides it.
    virtual void update(View& view, const std::map<IndexPath, IndexPath>& kept,
                        const std::set<IndexPath>& reloaded, bool /*animated*/) {
        view.reloadKeeping(kept, reloaded);
        view.layoutIfNeeded();
    }

    int sectionCount() const { return snapshot_.numberOfSections(); }
    int itemCount(int section) const {
        const auto s = sectionIdentifierForIndex(section);
        return s ? snapshot_.numberOfItemsInSection(*s) : 0;
    }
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
