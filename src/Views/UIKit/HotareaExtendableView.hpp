#pragma once

#include "platform/uikit/UIView.hpp"

// A view whose hit area reaches beyond its bounds by per-edge insets (negative insets shrink it).
class HotareaExtendableView : public UIKit::UIView {
public:
    explicit HotareaExtendableView(const UIKit::CGRect& frame = {}) : UIView(frame) {}

    UIKit::UIEdgeInsets pointInsideExtendedEdgeInsets;

    bool pointInside(UIKit::CGPoint point, const UIKit::UIEvent* event) const override;
};

// The hit rectangle of a view of this size with these insets, from the view's zero point.
bool pointInsideExtended(UIKit::CGPoint point, UIKit::CGSize size, const UIKit::UIEdgeInsets& insets);
