#pragma once

#include <functional>

#include "platform/uikit/UIGestureRecognizer.hpp"

// A recogniser delegate whose answers come from closures; other questions keep the default
// answers. Recognisers hold their delegate weakly, so the owner keeps it alive.
class BlockGestureDelegate : public UIKit::UIGestureRecognizerDelegate {
public:
    BlockGestureDelegate(std::function<bool()> shouldBegin,
                         std::function<bool(const UIKit::UITouch&)> shouldReceiveTouch = {})
        : shouldBegin(std::move(shouldBegin)), shouldReceiveTouchBlock(std::move(shouldReceiveTouch)) {}

    std::function<bool()> shouldBegin;
    // The touch closure (the delegate question of the same name is the method below).
    std::function<bool(const UIKit::UITouch&)> shouldReceiveTouchBlock;

    bool gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer&) override { return !shouldBegin || shouldBegin(); }
    bool shouldReceiveTouch(UIKit::UIGestureRecognizer&, const UIKit::UITouch& touch) override {
        return !shouldReceiveTouchBlock || shouldReceiveTouchBlock(touch);
    }
};
