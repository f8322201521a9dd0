#pragma once

#include "platform/uikit/UIView.hpp"

// Constraint patterns the kit's views share.

// Pins the four edges of view to target's (leading and trailing by layout direction).
void pinEdges(UIKit::UIView& view, UIKit::UIView& target);
// Makes container a square of containerSide with child, childSide square, centred in it.
void centreInSquare(UIKit::UIView& container, UIKit::CGFloat containerSide, UIKit::UIView& child,
                    UIKit::CGFloat childSide);
