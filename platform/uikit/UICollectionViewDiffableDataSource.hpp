#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/UICollectionView.hpp"
#include "platform/uikit/detail/DiffableDataSourceCore.hpp"

namespace UIKit {

// Feeds a collection view from snapshots. Applying a snapshot keeps the cells of items that stay
// (they move to their new places without being configured again); new items and those marked for
// reloading get cells from the cell provider. Holds its view weakly; make() wires it up as the
// view's data source.
template <class SectionId, class ItemId>
class UICollectionViewDiffableDataSource
    : public UICollectionViewDataSource,
      public detail::DiffableDataSourceCore<UICollectionView, UICollectionViewCell, SectionId, ItemId> {
    using Core = detail::DiffableDataSourceCore<UICollectionView, UICollectionViewCell, SectionId, ItemId>;

  public:
    using typename Core::CellProvider;
    using typename Core::Snapshot;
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
};

}  // namespace UIKit
