#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/uikit/NSDiffableDataSourceSectionSnapshot.hpp"
#include "platform/uikit/UICollectionView.hpp"
#include "platform/uikit/detail/DiffableDataSourceCore.hpp"

namespace UIKit {

// Feeds a collection view from snapshots. Applying a snapshot keeps the cells of items that stay
// (they move to their new places without being configured again) and the headers and footers of
// sections that stay; new items and those marked for reloading get cells from the cell provider,
// those marked for reconfiguring are configured again in their own cells. Animated, the changes
// slide and fade in the window. A section can also be applied as a section snapshot: a tree of
// items of which the section shows the visible ones. Holds its view weakly; make() wires it up as
// the view's data source.
template <class SectionId, class ItemId>
class UICollectionViewDiffableDataSource
    : public UICollectionViewDataSource,
      public detail::DiffableDataSourceCore<UICollectionView, UICollectionViewCell, SectionId, ItemId> {
    using Core = detail::DiffableDataSourceCore<UICollectionView, UICollectionViewCell, SectionId, ItemId>;

  public:
    using typename Core::CellProvider;
    using typename Core::Snapshot;
    using SectionSnapshot = NSDiffableDataSourceSectionSnapshot<ItemId>;
    using SupplementaryViewProvider = std::function<std::shared_ptr<UICollectionReusableView>(
        UICollectionView&, const std::string&, IndexPath)>;

    UICollectionViewDiffableDataSource(const std::shared_ptr<UICollectionView>& view, CellProvider provider)
        : Core(view, std::move(provider)) {}

    static std::shared_ptr<UICollectionViewDiffableDataSource> make(
        const std::shared_ptr<UICollectionView>& view, CellProvider provider) {
        auto source = std::make_shared<UICollectionViewDiffableDataSource>(view, std::move(provider));
        if (view) view->dataSource = source;
        return source;
    }

    SupplementaryViewProvider supplementaryViewProvider;

    // The section's items as a tree: the one applied last, or a flat list of its items when the
    // section was last set by a whole snapshot (empty for a section that is not there).
    SectionSnapshot snapshotForSection(const SectionId& section) const {
        if (auto it = sectionSnapshots_.find(section); it != sectionSnapshots_.end()) return it->second;
        SectionSnapshot flat;
        flat.append(this->currentSnapshot().itemIdentifiersInSection(section));
        return flat;
    }
    // The section shows the visible items of the tree; a section not yet there is appended.
    void applySectionSnapshot(const SectionSnapshot& sectionSnapshot, const SectionId& section,
                              bool animatingDifferences = true, std::function<void()> completion = {}) {
        Snapshot next = this->snapshot();
        next.clearReloads();
        if (!next.indexOfSection(section)) next.appendSections({section});
        next.replaceItemsInSection(section, sectionSnapshot.visibleItems());
        sectionSnapshots_.insert_or_assign(section, sectionSnapshot);
        this->apply(std::move(next), animatingDifferences, std::move(completion));
    }

    int numberOfSections(UICollectionView&) override { return this->sectionCount(); }
    int numberOfItemsInSection(UICollectionView&, int section) override { return this->itemCount(section); }
    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& view, IndexPath p) override {
        return this->provideCell(view, p);
    }
    std::shared_ptr<UICollectionReusableView> viewForSupplementaryElement(UICollectionView& view,
                                                                          const std::string& kind,
                                                                          IndexPath p) override {
        return supplementaryViewProvider ? supplementaryViewProvider(view, kind, p) : nullptr;
    }

  protected:
    void update(UICollectionView& view, const DiffableChanges& changes, bool animated) override {
        view.applyChanges(changes.kept, changes.keptSections, changes.reloaded, changes.reconfigured, animated);
        view.layoutIfNeeded();
    }
    // A section snapshot stays as long as the section shows its visible items.
    void willApply(const Snapshot& next) override {
        for (auto it = sectionSnapshots_.begin(); it != sectionSnapshots_.end();) {
            if (!next.indexOfSection(it->first) ||
                next.itemIdentifiersInSection(it->first) != it->second.visibleItems())
                it = sectionSnapshots_.erase(it);
            else
                ++it;
        }
    }

  private:
    std::unordered_map<SectionId, SectionSnapshot> sectionSnapshots_;
};

}  // namespace UIKit
