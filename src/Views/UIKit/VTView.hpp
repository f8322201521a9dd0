#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/UIView.hpp"

// A view with an extendable hit area and a bag of subscriptions that lives as long as it does.
class VTView : public UIKit::UIView {
public:
    explicit VTView(const UIKit::CGRect& frame = {}) : UIView(frame) {}

    Combine::Cancellables cancels;
    UIKit::UIEdgeInsets pointInsideExtendedEdgeInsets;

    bool pointInside(UIKit::CGPoint point, const UIKit::UIEvent* event) const override;
};
