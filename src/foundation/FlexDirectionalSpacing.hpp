#pragma once

#include "platform/layout/FlexNode.hpp"
#include "platform/uikit/Geometry.hpp"

// Leading and trailing spacing of a flex item, read against the application's layout direction
// at each call: leading is the left side left-to-right and the right side right-to-left. Each
// returns the node so calls chain.
Layout::FlexNode& paddingLeading(Layout::FlexNode& node, double value);
Layout::FlexNode& paddingTrailing(Layout::FlexNode& node, double value);
Layout::FlexNode& marginLeading(Layout::FlexNode& node, double value);
Layout::FlexNode& marginTrailing(Layout::FlexNode& node, double value);
Layout::FlexNode& directionalMargin(Layout::FlexNode& node, const UIKit::NSDirectionalEdgeInsets& insets);
Layout::FlexNode& directionalPadding(Layout::FlexNode& node, const UIKit::NSDirectionalEdgeInsets& insets);
// Start of the cross axis left-to-right, its end right-to-left.
Layout::FlexNode& alignSelfLeading(Layout::FlexNode& node);
