#pragma once

#include <optional>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIView.hpp"

// Scrolls every sideways-scrolling node view under the view (not the view itself) back to its
// start, so that a picture of an answer shows the first columns of its tables and formulas.
void resetScrollableViews(UIKit::UIView& view);

// The frame, in its superview's coordinates, of the photo picker's expandable image view under the
// view (not the view itself): the last one met depth first. Leaves frame alone when there is none.
void findExpandableImageViewFrame(UIKit::UIView& view, std::optional<UIKit::CGRect>& frame);
