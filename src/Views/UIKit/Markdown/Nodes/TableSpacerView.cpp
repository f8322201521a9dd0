/*
 * Takes no touches and gets its height from a callback, or 0 when there is none.
 */
#include "src/Views/UIKit/Markdown/Nodes/TableSpacerView.hpp"

#include <cmath>

using namespace UIKit;

TableSpacerView::TableSpacerView(std::function<CGFloat(CGFloat width)> height) : height_(std::move(height)) {
    setUserInteractionEnabled(false);
}

CGSize TableSpacerView::sizeThatFits(CGSize size) const {
    // An infinite width is reported as 0, yet reaches the callback as it came.
    return {std::isfinite(size.width) ? size.width : 0, height_ ? height_(size.width) : 0};
}
