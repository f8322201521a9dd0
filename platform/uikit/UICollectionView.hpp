#pragma once

#include <cstdint>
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

namespace detail {
class ListSwipeController;
}

enum class UICollectionViewScrollPosition { none, top, centeredVertically, bottom, left, centeredHorizontally, right };

// A scrolling set of cells placed by a layout object. Only the elements in the visible bounds
// exist as views; those that scroll out go back to a reuse queue per identifier and are handed
// out again by the dequeue calls of the data source. Elements whose layout height is an estimate
// are measured when they show and the layout takes their size.
//
// Content changes keep the views of items and sections that stay. Animated (in a window on the
// stepped clock), those views slide to their new places while new items fade in and removed ones
// fade out where they were; headless everything is at its end at once. Rows of list sections
// with swipe actions open to them under a horizontal drag.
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
    const std::shared_ptr<UICollectionViewLayout>& collectionViewLayoutPointer() const { return layout_; }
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
    // A queued cell of the identifier, or a new one. While an item is configured again in place,
    // its own cell comes back. An identifier never registered is a programming error: it is logged
    // and a plain cell comes back.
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
    // The data source configures the items' cells again; they keep their views.
    void reconfigureItems(const std::vector<IndexPath>& indexPaths);
    void insertItems(const std::vector<IndexPath>& indexPaths);
    void deleteItems(const std::vector<IndexPath>& indexPaths);
    // The updates run, the view takes the new counts, and the completion runs (at once headless).
    void performBatchUpdates(const std::function<void()>& updates, const std::function<void(bool)>& completion = {});
    // New counts: visible cells of items that stay (old index to new) keep their views unless they
    // are reloaded (new cells) or reconfigured (configured again in place), and so do the
    // supplementary views of sections that stay.
    void applyChanges(const std::map<IndexPath, IndexPath>& keptItems, const std::map<int, int>& keptSections,
                      const std::set<IndexPath>& reloaded, const std::set<IndexPath>& reconfigured, bool animated);
    void reloadKeeping(const std::map<IndexPath, IndexPath>& kept, const std::set<IndexPath>& reconfigured);

    // Visible elements.
    std::shared_ptr<UICollectionViewCell> cellForItemAt(IndexPath indexPath);
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::optional<IndexPath> indexPathForCell(const UICollectionViewCell& cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(CGPoint point);
    std::shared_ptr<UICollectionReusableView> supplementaryView(const std::string& kind, IndexPath indexPath);
    std::vector<std::shared_ptr<UICollectionReusableView>> visibleSupplementaryViews(const std::string& kind);
    std::vector<IndexPath> indexPathsForVisibleSupplementaryElements(const std::string& kind);
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAt(IndexPath indexPath);
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryElement(const std::string& kind,
                                                                                           IndexPath indexPath);

    void scrollToItem(IndexPath indexPath, UICollectionViewScrollPosition position, bool animated);

    bool allowsSelection = true;
    bool allowsMultipleSelection = false;
    void selectItem(std::optional<IndexPath> indexPath, bool animated, UICollectionViewScrollPosition position);
    void deselectItem(IndexPath indexPath, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }

    // The row whose swipe actions are open, if any; closing slides it back.
    std::optional<IndexPath> indexPathForOpenSwipeActions() const;
    void closeSwipeActions(bool animated);

    // Cells and supplementary views made since the view was created (reuse shows as few).
    std::size_t createdViewCount() const { return created_; }

    void layoutSubviews() override;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;
    void touchesBegan(const std::set<UITouch*>& touches, const UIEvent* event) override;
    void touchesEnded(const std::set<UITouch*>& touches, const UIEvent* event) override;
    void touchesCancelled(const std::set<UITouch*>& touches, const UIEvent* event) override;

protected:
    std::shared_ptr<UIScrollViewDelegate> scrollDelegate() const override;
    void contentOffsetDidChange() override;

private:
    friend class detail::ListSwipeController;
    using SupplementaryKey = std::pair<std::string, IndexPath>;
    // A view of a removed element, fading out before it goes back to its queue.
    struct LeavingView {
        std::shared_ptr<UIView> view;
        std::string queueKey;  // empty: a decoration view
        CGFloat alpha = 1;
        std::uint64_t serial = 0;
    };

    void refreshCounts();
    void prepareLayoutIfNeeded();
    void updateVisibleElements();
    // One pass over the visible elements; true when a measured size moved the layout.
    bool placeVisibleElements(std::vector<std::shared_ptr<UIView>>& appeared);
    bool measure(UICollectionReusableView& view, const UICollectionViewLayoutAttributes& attributes);
    std::shared_ptr<UICollectionViewCell> configureAgain(IndexPath indexPath, const std::shared_ptr<UICollectionViewCell>& cell);
    void recycle(const std::shared_ptr<UICollectionReusableView>& view, const std::string& queueKey);
    void recycleDecoration(const std::shared_ptr<UIView>& view);
    void dropAllVisible();
    void animateChanges(std::vector<LeavingView> leaving, const std::vector<std::shared_ptr<UIView>>& appeared);
    void finishLeaving(std::uint64_t serial);
    detail::ListSwipeController& swipes();

    std::shared_ptr<UICollectionViewLayout> layout_;
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::string, SupplementaryFactory> supplementaryFactories_;
    std::map<std::string, std::vector<std::shared_ptr<UICollectionReusableView>>> queues_;
    std::map<IndexPath, std::shared_ptr<UICollectionViewCell>> cells_;
    std::map<SupplementaryKey, std::shared_ptr<UICollectionReusableView>> supplementaries_;
    std::map<SupplementaryKey, std::shared_ptr<UIView>> decorations_;
    std::vector<std::shared_ptr<UIView>> decorationPool_;
    std::set<IndexPath> pendingReconfigure_;
    // The cell an item gets back while it is configured again.
    std::optional<std::pair<IndexPath, std::shared_ptr<UICollectionViewCell>>> reconfiguring_;
    std::vector<LeavingView> leaving_;
    std::uint64_t leavingSerial_ = 0;
    // Views that appear during an animated change (they fade in).
    std::vector<std::shared_ptr<UIView>>* collectingAppeared_ = nullptr;
    std::vector<int> counts_;
    bool countsValid_ = false;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> touched_;
    int batchDepth_ = 0;
    std::size_t created_ = 0;
    std::shared_ptr<detail::ListSwipeController> swipes_;
};

}  // namespace UIKit
