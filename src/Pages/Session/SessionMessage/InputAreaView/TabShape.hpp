#pragma once

#include "platform/uikit/UIBezierPath.hpp"

// The outline of the composer's strips: a tab with soft 20-point top corners and 4-point bottom
// corners, each corner a cubic curve from the rectangle's corner.
UIKit::UIBezierPath tabShapePath(const UIKit::CGRect& rect);
