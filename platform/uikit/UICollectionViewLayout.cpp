/*
 * Default invalidation: a change of bounds size calls for a new preparation, while scrolling alone
 * does not.
 */
#include "platform/uikit/UICollectionViewLayout.hpp"

#include "platform/uikit/UICollectionView.hpp"

namespace UIKit {

bool UICollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const CGRect& newBounds) const {
    return newBounds.size != preparedSize_;
}

void UICollectionViewLayout::invalidateLayout() {
    invalid_ = true;
    if (collectionView_) collectionView_->setNeedsLayout();
}

}  // namespace UIKit
