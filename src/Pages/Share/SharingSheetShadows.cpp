/*
 * Supplies the sheets' shared shadows, colours and container test. Around a resize the order
 * matters: prepareForSizeChange() keeps the shadow path from before, and animateLayoutChange()
 * then marks the view ready and stores the duration.
 */
#include "src/Pages/Share/SharingSheetShadows.hpp"

#include "platform/uikit/CALayer.hpp"

using namespace UIKit;

namespace SharingSheet {

namespace {
// The corners with the smallest y are the top ones, as UIKit's y axis points down.
const CACornerMask sheetTopCorners = CACornerMask::layerMinXMinYCorner | CACornerMask::layerMaxXMinYCorner;
}

std::shared_ptr<ShadowView> makeNearShadow() {
    return std::make_shared<ShadowView>(sheetTopCorners, CGColor{0, 0, 0, 0.04}, 1.0f, CGSize{0, 0}, 4, 24, 0,
                                        false, 0);
}

std::shared_ptr<ShadowView> makeFarShadow() {
    return std::make_shared<ShadowView>(sheetTopCorners, CGColor{0, 0, 0, 0.08}, 1.0f, CGSize{0, 12}, 32, 24,
                                        0, false, 12);
}

UIColor dragIndicatorColor() {
    return UIColor::dynamic(UIColor::fromHex(0xD4D4D4), UIColor::fromHex(0x5E6063));
}

UIColor titleColor() {
    return UIColor::dynamic(UIColor::fromHex(0x0F0F0F), UIColor::fromHex(0xF8F8F8));
}

// Both conditions count: 932 by 430 passes, 430 by 932 fails for being upright, and 1024 by 768
// fails for being too tall.
bool isCompactHeight(CGSize containerSize) {
    return containerSize.height < containerSize.width && containerSize.height <= 430;
}

void applyCorners(ShadowView& shadow, FlexiblePresentedLayoutPosition position) {
    shadow.layer()->maskedCorners =
        position == FlexiblePresentedLayoutPosition::containerCenter ? CACornerMask::all : sheetTopCorners;
}

void prepareForSizeChange(ShadowView& shadow) {
    // Copies the path now on the layer, so it must be called before a layout replaces that path.
    shadow.pendingPath = shadow.layer()->shadowPath;
}

void animateLayoutChange(ShadowView& shadow, double duration) {
    shadow.readyForAnimationLayout = true;
    shadow.pendingDuration = duration;
}

}  // namespace SharingSheet
