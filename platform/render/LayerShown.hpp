#pragma once

#include "platform/uikit/UIViewPresentation.hpp"

namespace UIKit {
class CALayer;
}

namespace Render {

// The opacity an animation in flight shows, or the model value.
double shownOpacity(const UIKit::CALayer& layer);

// A bare layer as drawn now: explicit animations of its height and background colour in flight show
// their current values (the layer keeps its centre as its height moves).
UIKit::UIViewPresentationState layerState(const UIKit::CALayer& layer);

}  // namespace Render
