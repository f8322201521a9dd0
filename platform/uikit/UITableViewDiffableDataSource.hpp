#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/UITableView.hpp"
#include "platform/uikit/detail/DiffableDataSourceCore.hpp"

namespace UIKit {

// Feeds a table view from snapshots. Applying keeps the cells (and measured heights) of rows that
// stay; new rows and those marked for reloading get cells from the cell provider. Animated, the
// rows change with the default row animation. Holds its view weakly; make() wires it up as the
// view's data source.
template <class SectionId, class ItemId>
class UITableViewDiffableDataSource
    : public UITableViewDataSource,
      public detail::DiffableDataSourceCore<UITableView, UITableViewCell, SectionId, ItemId> {
    using Core = detail::DiffableDataSourceCore<UITableView, UITableViewCell, SectionId, ItemId>;

  public:
    using typename Core::CellProvider;
    using typename Core::Snapshot;

    UITableViewDiffableDataSource(const std::shared_ptr<UITableView>& view, CellProvider provider)
        : Core(view, std::move(provider)) {}

    static std::shared_ptr<UITableViewDiffableDataSource> make(const std::shared_ptr<UITableView>& view,
                                                               CellProvider provider) {
        auto source = std::make_shared<UITableViewDiffableDataSource>(view, std::move(provider));
        if (view) view->dataSource = source;
        return source;
    }

    UITableViewRowAnimation defaultRowAnimation = UITableViewRowAnimation::automatic;

    int numberOfSections(UITableView&) override { return this->sectionCount(); }
    int numberOfRowsInSection(UITableView&, int section) override { return this->itemCount(section); }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& view, IndexPath p) override {
        return this->provideCell(view, p);
    }

  protected:
    // Reconfigured rows keep their cells and are configured again in place.
    void update(UITableView& view, const DiffableChanges& changes, bool animated) override {
        view.reloadKeeping(changes.kept, changes.reloaded,
                           animated ? defaultRowAnimation : UITableViewRowAnimation::none);
        if (!changes.reconfigured.empty())
            view.reconfigureRows(std::vector<IndexPath>(changes.reconfigured.begin(), changes.reconfigured.end()));
        view.layoutIfNeeded();
    }
};

}  // namespace UIKit
