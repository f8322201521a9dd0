#pragma once

#include "platform/uikit/UIGestureRecognizer.hpp"

// Lets its recogniser run together with any other.
class SimultaneouslyGestureDelegate : public UIKit::UIGestureRecognizerDelegate {
public:
    bool shouldRecognizeSimultaneously(UIKit::UIGestureRecognizer&, UIKit::UIGestureRecognizer&) override { return true; }
};
