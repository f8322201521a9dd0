#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UICollectionViewLayoutAttributes.hpp"

namespace UIKit {

class UICollectionView;

// Decides where a collection view's cells and supplementary views go. The view calls prepare()
// after an invalidation, then asks for the content size and the elements of the visible rect.
class UICollectionViewLayout {
public:
    virtual ~UICollectionViewLayout() = default;

    UICollectionView* collectionView() const { return collectionView_; }

    virtual void prepare() {}
    virtual CGSize collectionViewContentSize() const { return {}; }
    virtual std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const CGRect& rect) const = 0;
    virtual std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAt(IndexPath indexPath) const = 0;
    virtual std::optional<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& /*kind*/, IndexPath /*indexPath*/) const {
        return std::nullopt;
    }
    // Where an item starts when it appears and ends when it goes, in animated updates.
    virtual std::optional<UICollectionViewLayoutAttributes> initialLayoutAttributesForAppearingItem(
        IndexPath indexPath) const {
        return layoutAttributesForItemAt(indexPath);
    }
    virtual std::optional<UICollectionViewLayoutAttributes> finalLayoutAttributesForDisappearingItem(
        IndexPath indexPath) const {
        return layoutAttributesForItemAt(indexPath);
    }
    // A self-sizing element measured itself: true when the layout took the new size (the view then
    // places its elements again).
    virtual bool takePreferredLayoutAttributes(const UICollectionViewLayoutAttributes& /*preferred*/) {
        return false;
    }
    // Before the view takes new contents: where the items and sections that stay went (old to new),
    // so that sizes measured before follow them. The layout is prepared again for the new contents.
    virtual void prepareForCollectionViewUpdates(const std::map<IndexPath, IndexPath>& /*keptItems*/,
                                                 const std::map<int, int>& /*keptSections*/) {
        invalidateLayout();
    }
    // All contents replaced: nothing measured before applies.
    virtual void prepareForReloadData() {}
    // True re-prepares the layout when the visible bounds change size (the default) or move.
    virtual bool shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds) const;

    void invalidateLayout();
    bool needsPrepare() const { return invalid_; }

private:
    friend class UICollectionView;
    UICollectionView* collectionView_ = nullptr;
    bool invalid_ = true;
    CGSize preparedSize_;
};

}  // namespace UIKit
