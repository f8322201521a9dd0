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
    if (externalOnly)
        applyExternalMask();
    else
        layer()->mask = nullptr;
}

void ShadowView::applyExternalMask() {
    // Room for the spread, the blur and the largest offset on every side.
    const CGFloat f = 2 * spread + 2 * shadowRadius + maxOffsetPoint;
    const CGRect b = bounds();
    // The bounds grown by 2f on every side, then moved by (f, f) towards the offsets.
    const CGRect outer{b.minX() - f, b.minY() - f, b.width() + 4 * f, b.height() + 4 * f};
    auto mask = CAShapeLayer::make();
    mask->setFrame(b);
    mask->fillRule = CAShapeLayerFillRule::evenOdd;
    auto path = UIBezierPath::rect(outer);
    path.append(UIBezierPath::roundedRect(b, cornerRadius));
    mask->path = path;
    layer()->mask = mask;
}
