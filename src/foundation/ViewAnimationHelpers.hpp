#pragma once

#include <functional>

#include "platform/uikit/UIView.hpp"

// The standard fade-out: alpha to 0 in 0.24 s, ease-out, no delay; the completion gets the
// animation's finished flag. The two names behave the same.
void fadeOut(UIKit::UIView& view, std::function<void(bool)> then = {});
void fadeOutCompletion(UIKit::UIView& view, std::function<void(bool)> completion = {});

// Alpha 1 and the identity transform: the body of the animations that bring a view back.
void resetAlphaAndTransform(UIKit::UIView& view);

// Animation bodies that set a view's alpha to 0 or to 1 (the view is held weakly).
UIKit::UIView::Animations alphaToZero(const std::shared_ptr<UIKit::UIView>& view);
UIKit::UIView::Animations alphaToOne(const std::shared_ptr<UIKit::UIView>& view);
