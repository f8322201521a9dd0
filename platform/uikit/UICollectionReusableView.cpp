#include "platform/uikit/UICollectionReusableView.hpp"

namespace UIKit {

void UICollectionReusableView::applyLayoutAttributes(const UICollectionViewLayoutAttributes& a) {
    setTransform({});
    setFrame(a.frame);
    setTransform(a.transform);
    setAlpha(a.alpha);
    setHidden(a.isHidden);
}

}  // namespace UIKit
