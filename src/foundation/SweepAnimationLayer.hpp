#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/NSKeyValueObservation.hpp"
#include "platform/uikit/UIView.hpp"

// The shimmer of a label at work: a mask of white whose dimmed band sweeps from the left edge to
// the right and starts again, as long as it masks the label. It keeps the size of its host.
class SweepAnimationLayer : public UIKit::CAGradientLayer {
public:
    static constexpr const char* animationKey = "sweepAnimation";

    explicit SweepAnimationLayer(UIKit::CGFloat centerAlpha);

    // Keep the frame on the host's bounds.
    std::vector<UIKit::NSKeyValueObservation> boundsListeners;
    std::weak_ptr<UIKit::UIView> host;
    const UIKit::CGFloat centerAlpha;

    void setupGradient();
    void start(UIKit::UIView& host);
};
