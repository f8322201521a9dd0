/*
 * Maps leading and trailing spacing to physical left and right on a flex node, asking the
 * application for its layout direction on every call.
 */
#include "src/foundation/FlexDirectionalSpacing.hpp"

#include "platform/uikit/UIApplication.hpp"

namespace {
// Nothing is cached, and nodes already laid out keep the side they were given until the helper is
// called again.
bool rightToLeft() {
    return UIKit::UIApplication::shared().userInterfaceLayoutDirection == UIKit::UIUserInterfaceLayoutDirection::rightToLeft;
}
}  // namespace

Layout::FlexNode& paddingLeading(Layout::FlexNode& node, double value) {
    return rightToLeft() ? node.paddingRight(value) : node.paddingLeft(value);
}

Layout::FlexNode& paddingTrailing(Layout::FlexNode& node, double value) {
    return rightToLeft() ? node.paddingLeft(value) : node.paddingRight(value);
}

Layout::FlexNode& marginLeading(Layout::FlexNode& node, double value) {
    return rightToLeft() ? node.marginRight(value) : node.marginLeft(value);
}

Layout::FlexNode& marginTrailing(Layout::FlexNode& node, double value) {
    return rightToLeft() ? node.marginLeft(value) : node.marginRight(value);
}

// The node takes top, left, bottom, right. With leading 16 and trailing 8, left-to-right passes 16
// as left and 8 as right; right-to-left passes 8 as left and 16 as right.
Layout::FlexNode& directionalMargin(Layout::FlexNode& node, const UIKit::NSDirectionalEdgeInsets& in) {
    return rightToLeft() ? node.margin(in.top, in.trailing, in.bottom, in.leading)
                         : node.margin(in.top, in.leading, in.bottom, in.trailing);
}

Layout::FlexNode& directionalPadding(Layout::FlexNode& node, const UIKit::NSDirectionalEdgeInsets& in) {
    return rightToLeft() ? node.padding(in.top, in.trailing, in.bottom, in.leading)
                         : node.padding(in.top, in.leading, in.bottom, in.trailing);
}

Layout::FlexNode& alignSelfLeading(Layout::FlexNode& node) {
    return node.alignSelf(rightToLeft() ? Layout::FlexAlign::end : Layout::FlexAlign::start);
}
