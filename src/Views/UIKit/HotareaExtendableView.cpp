/*
 * Makes a view's touch area larger or smaller than its bounds by testing the point against an
 * inset-adjusted rectangle.
 */
#include "src/Views/UIKit/HotareaExtendableView.hpp"

bool pointInsideExtended(UIKit::CGPoint point, UIKit::CGSize size, const UIKit::UIEdgeInsets& i) {
    // A 20 by 20 view with insets of 10 gets a 40 by 40 area starting at (-10, -10).
    const UIKit::CGRect area{-i.left, -i.top, size.width + i.left + i.right, size.height + i.top + i.bottom};
    return area.contains(point);
}

bool HotareaExtendableView::pointInside(UIKit::CGPoint point, const UIKit::UIEvent*) const {
    return pointInsideExtended(point, bounds().size, pointInsideExtendedEdgeInsets);
}
