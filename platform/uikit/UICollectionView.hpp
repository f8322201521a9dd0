#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/uikit/UICollectionViewCell.hpp"
#include "platform/uikit/UICollectionViewDataSource.hpp"
#include "platform/uikit/UICollectionViewDelegate.hpp"
#include "platform/uikit/UICollectionViewLayout.hpp"
#include "platform/uikit/UIScrollView.hpp"

namespace UIKit {

enum class UICollectionViewScrollPosition { none, top, centeredVertically, bottom, left, centeredHorizontally, right };

// A scrolling set of cells placed by a layout object. Only the elements in the visible bounds
// exist as views; those that scroll out go back to a reuse queue per identifier and are handed
// out again by the dequeue calls of the data source.
class UICollectionView : public UIScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<UICollectionReusableView>()>;

    UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout);
    ~UICollectionView() override;
    static std::shared_ptr<UICollectionView> make(const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout) {
        return std::make_shared<UICollectionView>(frame, std::move(layout));
    }
    std::string_view className() const override { return "UICollectionView"; }

    std::weak_ptr<UICollectionViewDataSource> dataSource;
    // Also the scroll delegate; a flow-layout delegate answers the flow layout's questions.
    std::weak_ptr<UICollectionViewDelegate> delegate;

    UICollectionViewLayout& collectionViewLayout() const { return *layout_; }
    void setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout);

    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    template <class Cell>
    void registerClass(const std::string& reuseIdentifier) {
        registerCell(reuseIdentifier, [] { return std::make_shared<Cell>(); });
    }
    void registerSupplementaryView(const std::string& kind, const std::string& reuseIdentifier,
                                   SupplementaryFactory factory);
    template <class View>
    void registerSupplementaryClass(const std::string& kind, const std::string& reuseIdentifier) {
        registerSupplementaryView(kind, reuseIdentifier, [] { return std::make_shared<View>(); });
    }
    // A queued cell of the identifier, or a new one. An identifier never registered is a
    // programming error: it is logged and a plain cell comes back.
    std::shared_ptr<UICollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier, IndexPath indexPath);
    template <class Cell>
    std::shared_ptr<Cell> dequeue(const std::string& reuseIdentifier, IndexPath indexPath) {
        return std::dynamic_pointer_cast<Cell>(dequeueReusableCell(reuseIdentifier, indexPath));
    }
    std::shared_ptr<UICollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                               const std::string& reuseIdentifier,
                                                                               IndexPath indexPath);

    // Counts as of the last reload.
    int numberOfSections();
    int numberOfItemsInSection(int section);

    void reloadData();
    void reloadItems(const std::vector<IndexPath>& indexPaths);
    void insertItems(const std::vector<IndexPath>& indexPaths);
    void deleteItems(const std::vector<IndexPath>& indexPaths);
    // The updates run, the view takes the new counts, and the completion runs (at once headless).
    void performBatchUpdates(const std::function<void()>& updates, const std::function<void(bool)>& completion = {});
    // New counts; visible cells of items that stay (old index to new) keep their views.
    void reloadKeeping(const std::map<IndexPath, IndexPath>& kept, const std::set<IndexPath>& reconfigured);

    // Visible elements.
    std::shared_ptr<UICollectionViewCell> cellForItemAt(IndexPath indexPath);
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::optional<IndexPath> indexPathForCell(const UICollectionViewCell& cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(CGPoint point);
    std::shared_ptr<UICollectionReusableView> supplementaryView(const std::string& kind, IndexPath indexPath);
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAt(IndexPath indexPath);

    void scrollToItem(IndexPath indexPath, UICollectionViewScrollPosition position, bool animated);

    bool allowsSelection = true;
    bool allowsMultipleSelection = false;
    void selectItem(std::optional<IndexPath> indexPath, bool animated, UICollectionViewScrollPosition position);
    void deselectItem(IndexPath indexPath, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }

    void layoutSubviews() override;
    void touchesBegan(const std::set<UITouch*>& touches, const UIEvent* event) override;
    void touchesEnded(const std::set<UITouch*>& touches, const UIEvent* event) override;
    void touchesCancelled(const std::set<UITouch*>& touches, const UIEvent* event) override;

protected:
    std::shared_ptr<UIScrollViewDelegate> scrollDelegate() const override;
    void contentOffsetDidChange() override { setNeedsLayout(); }

private:
    void refreshCounts();
    void prepareLayoutIfNeeded();
    void updateVisibleElements();
    void recycle(const std::shared_ptr<UICollectionReusableView>& view, const std::string& queueKey);
    void dropAllVisible();

    std::shared_ptr<UICollectionViewLayout> layout_;
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::string, SupplementaryFactory> supplementaryFactories_;
    std::map<std::string, std::vector<std::shared_ptr<UICollectionReusableView>>> queues_;
    std::map<IndexPath, std::shared_ptr<UICollectionViewCell>> cells_;
    std::map<std::pair<std::string, IndexPath>, std::shared_ptr<UICollectionReusableView>> supplementaries_;
    std::vector<int> counts_;
    bool countsValid_ = false;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> touched_;
    int batchDepth_ = 0;
};

}  // namespace UIKit
