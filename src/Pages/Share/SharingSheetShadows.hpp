#pragma once

#include <memory>

#include "platform/uikit/UIColor.hpp"
#include "src/Views/UIKit/FlexiblePresentedLayout.hpp"
#include "src/Views/UIKit/ShadowView.hpp"

// What the two share sheets have in common: their two shadows, their grabber colour, and whether a
// container is a phone turned on its side.
namespace SharingSheet {

// The near shadow (4 points) and the far one (32 points, offset 12), top corners rounded by 24.
std::shared_ptr<ShadowView> makeNearShadow();
std::shared_ptr<ShadowView> makeFarShadow();
UIKit::UIColor dragIndicatorColor();
UIKit::UIColor titleColor();
// A container no taller than a phone held sideways: the sheets then lie at the bottom, wider.
bool isCompactHeight(UIKit::CGSize containerSize);
// Both shadows' corners for the sheet's place: all four in the centre, the top two at the bottom.
void applyCorners(ShadowView& shadow, FlexiblePresentedLayoutPosition position);
void prepareForSizeChange(ShadowView& shadow);
void animateLayoutChange(ShadowView& shadow, double duration);

}  // namespace SharingSheet
