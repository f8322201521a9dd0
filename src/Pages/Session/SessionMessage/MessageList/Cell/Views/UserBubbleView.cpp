/*
 * Draws a bubble as one filled path with a separate radius at each corner. The constructor settles
 * which radius belongs to which physical side, so the path and the drawing need not know the
 * layout direction.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserBubbleView.hpp"

#include <numbers>
#include <utility>

#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListColors.hpp"

UserBubbleView::UserBubbleView(UIKit::CGFloat topLeft, UIKit::CGFloat topRight, UIKit::CGFloat bottomLeft,
                               UIKit::CGFloat bottomRight)
    : topLeftRadius(topLeft),
      topRightRadius(topRight),
      bottomLeftRadius(bottomLeft),
      bottomRightRadius(bottomRight) {
    setBackgroundColor(UIKit::UIColor());
    // The path works with physical left and right, so the radii change sides once, here: 22, 22,
    // 22, 5 becomes 22, 22, 5, 22, moving the small corner to the bottom left.
    if (UIKit::UIApplication::shared().userInterfaceLayoutDirection ==
        UIKit::UIUserInterfaceLayoutDirection::rightToLeft) {
        std::swap(topLeftRadius, topRightRadius);
        std::swap(bottomLeftRadius, bottomRightRadius);
    }
}

UIKit::UIBezierPath UserBubbleView::bubblePath(const UIKit::CGRect& r) const {
    constexpr double pi = std::numbers::pi;
    const auto minX = r.origin.x, minY = r.origin.y, maxX = r.origin.x + r.size.width,
               maxY = r.origin.y + r.size.height;
    UIKit::UIBezierPath path;
    // Runs clockwise from the left edge, each line ending where the next arc starts. Two radii on
    // one side must fit in it: 22 and 22 need a rect at least 44 wide.
    path.moveTo({minX, minY + topLeftRadius});
    path.addArc({minX + topLeftRadius, minY + topLeftRadius}, topLeftRadius, pi, 3 * pi / 2, true);
    path.addLineTo({maxX - topRightRadius, minY});
    path.addArc({maxX - topRightRadius, minY + topRightRadius}, topRightRadius, 3 * pi / 2, 0, true);
    path.addLineTo({maxX, maxY - bottomRightRadius});
    path.addArc({maxX - bottomRightRadius, maxY - bottomRightRadius}, bottomRightRadius, 0, pi / 2, true);
    path.addLineTo({minX + bottomLeftRadius, maxY});
    path.addArc({minX + bottomLeftRadius, maxY - bottomLeftRadius}, bottomLeftRadius, pi / 2, pi, true);
    path.close();
    return path;
}

void UserBubbleView::draw(UIKit::CGContext& context, const UIKit::CGRect&) const {
    // The colour is resolved against the view's traits at each draw, not stored.
    context.setFillColor(MessageListColors::dynamic(0xEDF3FE, 0x333333).cgColor(traitCollection()));
    context.fillPath(bubblePath(bounds()));
}
