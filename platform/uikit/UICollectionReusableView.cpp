/*
 * Applies layout attributes to a reusable view and works out the height it wants at a given width,
 * from constraints anywhere in its tree or else from sizeThatFits.
 */
#include "platform/uikit/UICollectionReusableView.hpp"

namespace UIKit {

void UICollectionReusableView::applyLayoutAttributes(const UICollectionViewLayoutAttributes& a) {
    // The frame describes an untransformed view, so the old transform is cleared before it is set.
    setTransform({});
    setFrame(a.frame);
    setTransform(a.transform);
    setAlpha(a.alpha);
    setHidden(a.isHidden);
}

bool UICollectionReusableView::hasConstraints(const UIView& v) {
    if (!v.constraints().empty()) return true;
    for (const auto& s : v.subviews())
        if (hasConstraints(*s)) return true;
    return false;
}

CGFloat UICollectionReusableView::fittingHeight(CGFloat width) {
    if (hasConstraints(*this))
        return systemLayoutSizeFittingSize({width, 0}, UILayoutPriorityRequired, UILayoutPriorityFittingSizeLevel).height;
    return sizeThatFits({width, 0}).height;
}

UICollectionViewLayoutAttributes UICollectionReusableView::preferredLayoutAttributesFitting(
    const UICollectionViewLayoutAttributes& attributes) {
    auto preferred = attributes;
    const CGFloat h = fittingHeight(attributes.frame.size.width);
    // A negative answer leaves the layout's own height in place.
    if (h >= 0) preferred.frame.size.height = h;
    return preferred;
}

}  // namespace UIKit
