#include "src/Views/UIKit/ShadowView.hpp"

using namespace UIKit;

ShadowView::ShadowView(CACornerMask maskedCorners, std::optional<CGColor> shadowColor, float opacity, CGSize offset,
                       CGFloat radius, CGFloat corner, CGFloat spreadValue, bool external, CGFloat maxOffset)
    : UIView(CGRect{}),
      spread(spreadValue),
      cornerRadius(corner),
      externalOnly(external),
      shadowRadius(radius),
      maxOffsetPoint(maxOffset) {
    auto& l = *layer();
    l.maskedCorners = maskedCorners;
    l.shadowColor = shadowColor;
    l.shadowOpacity = opacity;
    l.shadowOffset = offset;
    l.shadowRadius = radius;
    l.cornerRadius = corner;
    setUserInteractionEnabled(false);
}

void ShadowView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGSize size = bounds().size;
    const CGRect shape{-spread, -spread, size.width + 2 * spread, size.height + 2 * spread};
    // Without layer animations here the new path takes effect at once; an armed animation waits.
    layer()->shadowPath = UIBezierPath::roundedRect(shape, spread + cornerRadius);
}
