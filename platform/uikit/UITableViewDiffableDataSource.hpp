#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/uikit/NSDiffableDataSourceSnapshot.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UITableView.hpp"

namespace UIKit {

// Feeds a table view from snapshots. Applying keeps the cells (and measured heights) of rows that
// stay; new rows and those marked for reloading get cells from the cell provider. Holds its view
// weakly; make() wires it up as the view's data source.
template <class SectionId, class ItemId>
class UITableViewDiffableDataSource : public UITableViewDataSource {
public:
    using Snapshot = NSDiffableDataSourceSnapshot<SectionId, ItemId>;
    using CellProvider = std::function<std::shared_ptr<UITableViewCell>(UITableView&, IndexPath, const ItemId&)>;

    UITableViewDiffableDataSource(const std::shared_ptr<UITableView>& view, CellProvider provider)
        : view_(view), provider_(std::move(provider)) {}

    static std::shared_ptr<UITableViewDiffableDataSource> make(const std::shared_ptr<UITableView>& view,
                                                               CellProvider provider) {
        auto source = std::make_shared<UITableViewDiffableDataSource>(view, std::move(provider));
        if (view) view->dataSource = source;
        return source;
    }

    UITableViewRowAnimation defaultRowAnimation = UITableViewRowAnimation::automatic;

    Snapshot snapshot() const { return snapshot_; }
    void apply(Snapshot snapshot, bool animatingDifferences = true, std::function<void()> completion = {}) {
        auto [kept, reloaded] = diffableChanges(snapshot_, snapshot);
        snapshot.clearReloads();
        snapshot_ = std::move(snapshot);
        if (auto view = view_.lock()) {
            view->reloadKeeping(kept, reloaded);
            view->layoutIfNeeded();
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

    std::optional<ItemId> itemIdentifierForIndexPath(IndexPath p) const { return snapshot_.itemIdentifierAt(p); }
    std::optional<IndexPath> indexPathForItemIdentifier(const ItemId& item) const {
        return snapshot_.indexPathForItem(item);
    }
    std::optional<SectionId> sectionIdentifierForIndex(int index) const {
        const auto sections = snapshot_.sectionIdentifiers();
        if (index < 0 || index >= static_cast<int>(sections.size())) return std::nullopt;
        return sections[static_cast<std::size_t>(index)];
    }

    int numberOfSections(UITableView&) override { return snapshot_.numberOfSections(); }
    int numberOfRowsInSection(UITableView&, int section) override {
        const auto s = sectionIdentifierForIndex(section);
        return s ? snapshot_.numberOfItemsInSection(*s) : 0;
    }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& view, IndexPath p) override {
        const auto item = snapshot_.itemIdentifierAt(p);
        if (!item || !provider_) return nullptr;
        return provider_(view, p, *item);
    }

private:
    static void finish(bool animated, std::function<void()> completion) {
        if (!completion) return;
        UIAnimationClock::schedule(animated ? 0.3 : 0, std::move(completion));
    }

    std::weak_ptr<UITableView> view_;
    CellProvider provider_;
    Snapshot snapshot_;
};

}  // namespace UIKit
