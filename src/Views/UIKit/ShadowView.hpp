#pragma once

#include <optional>

#include "platform/uikit/UIView.hpp"

// A view that draws only a shadow, along an explicit path grown by a spread on every side. It
// lies under toasts, the loading card and alert cards.
class ShadowView : public UIKit::UIView {
public:
    ShadowView(UIKit::CACornerMask maskedCorners, std::optional<UIKit::CGColor> shadowColor, float opacity,
               UIKit::CGSize offset, UIKit::CGFloat shadowRadius, UIKit::CGFloat cornerRadius, UIKit::CGFloat spread,
               bool externalOnly, UIKit::CGFloat maxOffsetPoint);

    const UIKit::CGFloat spread;
    const UIKit::CGFloat cornerRadius;
    const bool externalOnly;
    const UIKit::CGFloat shadowRadius;
    const UIKit::CGFloat maxOffsetPoint;

    // Armed by an owner that is about to animate the view's bounds.
    std::optional<UIKit::UIBezierPath> pendingPath;
    std::optional<double> pendingDuration;
    bool readyForAnimationLayout = false;

    void layoutSubviews() override;
    // Keeps the shadow only outside the rounded rectangle of the bounds.
    void applyExternalMask();
};
