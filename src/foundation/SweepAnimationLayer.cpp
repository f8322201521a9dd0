/*
 * Builds a horizontal white gradient with a dimmed middle and slides its stops across the host
 * without end, while a bounds listener sets the layer's frame.
 */
#include "src/foundation/SweepAnimationLayer.hpp"

using namespace UIKit;

SweepAnimationLayer::SweepAnimationLayer(CGFloat alpha) : centerAlpha(alpha) {
    setupGradient();
}

void SweepAnimationLayer::setupGradient() {
    const auto white = [](CGFloat alpha) { return CGColor{1, 1, 1, alpha}; };
    colors = {white(1), white(centerAlpha), white(centerAlpha), white(1)};
    locations = std::vector<double>{0, 0.4, 0.6, 1};
    startPoint = {0, 0.5};
    endPoint = {1, 0.5};
}

void SweepAnimationLayer::start(UIView& view) {
    host = view.weak_from_this();
    CABasicAnimation sweep("locations");
    // Both ends are the resting stops shifted by one full width: 0.4 becomes -0.6 at the start and
    // 1.4 at the end. The band is then wholly outside the layer, so the repeat shows no jump.
    sweep.fromValue = std::vector<double>{-1, -0.6, -0.4, 0};
    sweep.toValue = std::vector<double>{1, 1.4, 1.6, 2};
    sweep.duration = 1.5;
    sweep.repeatCount = CABasicAnimation::infinity;
    sweep.isRemovedOnCompletion = false;
    addAnimation(sweep, animationKey);
    // Layers here have no implicit animations, so the frame follows at once. The bounds come at
    // once and after every change.
    std::weak_ptr<CALayer> weak = weak_from_this();
    boundsListeners.clear();
    // The closure holds the layer weakly, since the layer itself keeps this listener and a strong
    // capture would be a cycle.
    boundsListeners.push_back(view.observeBounds([weak](const CGRect& bounds) {
        if (auto layer = weak.lock()) layer->setFrame(bounds);
    }));
}
