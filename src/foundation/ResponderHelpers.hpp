#pragma once

#include "platform/uikit/UIResponder.hpp"
#include "platform/uikit/UIView.hpp"

// The first responder in the view's tree: the view itself, then its subviews depth first.
UIKit::UIView* findFirstResponder(UIKit::UIView& view);
// The responder that holds the focus now, or null. Each call takes the answer afresh.
UIKit::UIResponder* currentFirstResponder();
// The same view, or one of a's superview chain (a included) lies in b's chain.
bool hasCommonAncestor(const UIKit::UIView& a, const UIKit::UIView& b);
