#pragma once

#include "platform/uikit/UITapGestureRecognizer.hpp"

// The tap of answer text, a class of its own so that other gesture delegates can recognise it
// and let it run beside their recognisers.
class PlainTextNodeTapGesture : public UIKit::UITapGestureRecognizer {
  public:
    using UITapGestureRecognizer::UITapGestureRecognizer;
};
